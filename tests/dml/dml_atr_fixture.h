/* dml_atr_fixture.h
 *     The small job of dml_fixture.h with helpers that fill its attribute
 *     table directly (as the job reader would); reports are captured. */
#ifndef JOX_TEST_DML_ATR_FIXTURE_H
#define JOX_TEST_DML_ATR_FIXTURE_H

#include "dml_fixture.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

/* Definition helpers over any fixture that has a job table `attr`. */
template <class Base> class DmlAtrDefs : public Base
{
protected:
    /* Reaches the definition table of whatever entity attr currently names. Tests swap attr to
       fill another job's table with the same helpers. */
    dml_atr_struc *atr() { return (dml_atr_struc *)ENT_PTR(this->attr).any; }

    /* Appends a definition; returns its number. */
    int add(const dml_atr_elem &e)
    {
        dml_atr_struc *a = atr();
        /* The array grows by one element on each call. Struct assignment copies the pointers held
           in e, such as the text default and the option arrays, without duplicating what they
           point to. */
        a->elem = (dml_atr_elem *)GEN_REALLOC(a->elem, (a->num_elem + 1) * (int)sizeof(dml_atr_elem));
        a->elem[a->num_elem] = e;
        /* Returns the index before it is incremented, so the first definition is number 0. */
        return a->num_elem++;
    }

    /* The element is zeroed first, so every type-specific field and flag starts at 0. The name is
       also used as the prompt, the group is "Custom", and snprintf cuts names longer than the
       fields. */
    static dml_atr_elem base(const char *name, int type, uint32_t mask)
    {
        dml_atr_elem e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        std::snprintf(e.prompt, sizeof e.prompt, "%s", name);
        std::snprintf(e.group, sizeof e.group, "Custom");
        e.ent_mask = mask;
        return e;
    }

    /* The default mask 0xffffffff makes a definition apply to every entity kind. */
    int add_bool(const char *name, int def, uint32_t mask = 0xffffffffu)
    {
        dml_atr_elem e = base(name, DML_ATR_TYPE_BOL, mask);
        e.u.b.def = def;
        return add(e);
    }
    int add_int(const char *name, uint32_t mask, int def, int min, int max)
    {
        dml_atr_elem e = base(name, DML_ATR_TYPE_INT, mask);
        e.u.i.def = def;
        e.u.i.min_val = min;
        e.u.i.max_val = max;
        return add(e);
    }
    int add_int(const char *name, int def, int min, int max) { return add_int(name, 0xffffffffu, def, min, max); }
    int add_flt(const char *name, float def, float min, float max, int units, uint32_t mask = 0xffffffffu)
    {
        dml_atr_elem e = base(name, DML_ATR_TYPE_FLT, mask);
        e.u.f.def = def;
        e.u.f.min_val = min;
        e.u.f.max_val = max;
        e.u.f.units = units;
        return add(e);
    }
    int add_txt(const char *name, const char *def, int min_len, int max_len, uint32_t mask = 0xffffffffu)
    {
        dml_atr_elem e = base(name, DML_ATR_TYPE_TXT, mask);
        /* The default text is allocated with the library's allocator, like the element array
           itself. */
        e.u.t.def = GEN_STRDUP(def);
        e.u.t.min_len = min_len;
        e.u.t.max_len = max_len;
        return add(e);
    }
    int add_opt(const char *name, std::initializer_list<const char *> opts, int def, uint32_t mask = 0xffffffffu)
    {
        dml_atr_elem e = base(name, DML_ATR_TYPE_OPT, mask);
        e.u.o.num_opts = (int)opts.size();
        /* Both arrays have num_opts entries. calloc leaves every del flag at 0, so no option
           starts marked. */
        e.u.o.opts = (char **)GEN_CALLOC(e.u.o.num_opts, sizeof(char *));
        e.u.o.del = (int32_t *)GEN_CALLOC(e.u.o.num_opts, sizeof(int32_t));
        int k = 0;
        for (const char *o : opts)
            e.u.o.opts[k++] = GEN_STRDUP(o);
        e.u.o.def = def;
        return add(e);
    }
};

class DmlAtr : public DmlAtrDefs<DmlJob>
{
protected:
    void SetUp() override
    {
        /* Clears the record of absent names already reported, so each test sees its own first
           report. Stderr is then captured for the whole test. */
        DmlJob::SetUp();
        ASSERT_EQ(dml__atr_absent_reports_reset(), E_OK);
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        /* Ends the capture left open by SetUp or by the last take. */
        testing::internal::GetCapturedStderr();
        DmlJob::TearDown();
    }

    /* What was reported since the last call. */
    std::string take()
    {
        /* Restarts capture at once, so successive calls split the output into separate pieces. */
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }
};

#endif
