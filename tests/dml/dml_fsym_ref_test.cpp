/* dml_fsym_ref_test.cpp
 *     Symbol references: checks, boxes, names, existence and the symbol
 *     entities of special and standard symbols. */
#include "dml_fixture.h"

#include <cstring>
#include <string>

using DmlFsym = DmlJob;

// 508000000 is 50 inches at 10160 units per mil, the largest size accepted. A special reference
// must be a symbol layer: a step layer and id 0 both give DML_FSYM_STATUS_BAD_REF.
TEST_F(DmlFsym, reference_checks)
{
    struct check_case {
        const char *id;
        int sym_type, sym, status;
    };
    const check_case cases[] = {
        {"50 inches", DML_F_SYM_ROUND, 508000000, E_OK},
        {"one unit more", DML_F_SYM_ROUND, 508000001, DML_FSYM_STATUS_SIZE},
        {"negative", DML_F_SYM_SQUARE, -1, DML_FSYM_STATUS_SIZE},
        {"symbol layer", DML_F_SYM_SPECIAL, sym1_lyr, E_OK},
        {"step layer", DML_F_SYM_SPECIAL, pcb_lyrs[0], DML_FSYM_STATUS_BAD_REF},
        {"no entity", DML_F_SYM_SPECIAL, 0, DML_FSYM_STATUS_BAD_REF},
    };
    for (const check_case &c : cases) {
        SCOPED_TRACE(c.id);
        // stderr is captured and thrown away, so the expected error logs stay out of the test
        // output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__fsym_check(c.sym_type, c.sym), c.status);
        testing::internal::GetCapturedStderr();
    }
    int is_std = -1;
    ASSERT_EQ(dml__fsym_is_standard(DML_F_SYM_SPECIAL, pcb_lyrs[0], &is_std), E_OK) << "any layer is asked";
    EXPECT_EQ(is_std, 0);

    mat_limits_struc l;
    // The box of a round 5 is -2 to 2 by integer halving. An empty special symbol gives an
    // all-zero box.
    ASSERT_EQ(dml__fsym_limits(DML_F_SYM_ROUND, 5, &l), E_OK);
    EXPECT_EQ(l.x_min, -2);
    EXPECT_EQ(l.x_max, 2);
    ASSERT_EQ(dml__fsym_limits(DML_F_SYM_SPECIAL, sym1_lyr, &l), E_OK);
    EXPECT_EQ(l.x_min, 0) << "an empty symbol's box is all zeros";
    EXPECT_EQ(l.x_max, 0);
}

TEST_F(DmlFsym, creating_symbols)
{
    int lyrid = NULL_DID;
    testing::internal::CaptureStderr();
    // A name already in the job is refused with DML_FSYM_STATUS_EXISTS, and lyrid is left at
    // NULL_DID.
    EXPECT_EQ(dml__fsym_create(job, "sym1", &lyrid, 1), DML_FSYM_STATUS_EXISTS);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(lyrid, NULL_DID);

    ASSERT_EQ(dml__fsym_create(pcb, "pad1", &lyrid, 1), E_OK) << "any entity of the job names the job";
    ASSERT_TRUE(IS_FSYM(lyrid));
    // A new symbol layer is marked as read at once.
    EXPECT_EQ(dml_table[lyrid].is_read, 1);
    int32_t exists = 0;
    int found = NULL_DID;
    ASSERT_EQ(dml__fsym_exists(job, "pad1", 0, &exists, &found), E_OK);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(found, lyrid);
    char name[LEN_NAME + 1];
    ASSERT_EQ(dml__fsym_get_name(name, 0, DML_F_SYM_SPECIAL, lyrid), E_OK);
    EXPECT_STREQ(name, "pad1");

    struct rot_case {
        const char *name;
        int yes;
        double rot;
    };
    // "pad1" is itself a rotation name with angle 0, and "pad1_30" is pad1 turned 30. Names with a
    // further suffix are not rotation names, and for them rot is written as 0.
    const rot_case cases[] = {{"pad1", 1, 0}, {"pad1_30", 1, 30}, {"pad1_30_2", 0, 0}, {"pad1_inc_2", 0, 0}};
    for (const rot_case &c : cases) {
        SCOPED_TRACE(c.name);
        char yes = 9;
        double rot = -1;
        ASSERT_EQ(dml__fsymlib_is_sym_rot_name(job, c.name, &yes, nullptr, &rot), E_OK);
        EXPECT_EQ(yes, c.yes);
        EXPECT_DOUBLE_EQ(rot, c.rot);
    }
}

// Making a standard symbol from a record gives a layer whose parent symbol is temporary and named
// by the record. dml__fsymlib_lyr_struc returns that record byte for byte.
TEST_F(DmlFsym, standard_symbol_entity)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    ASSERT_EQ(dml__fsymlib_name_to_struc("rect20x30xr5x13", 0, &s), E_OK);
    int lyrid = NULL_DID;
    ASSERT_EQ(dml__fsym_create_standard(job, &s, 0, &lyrid), E_OK);
    ASSERT_TRUE(IS_FSYM(lyrid));
    int sym = ENT_PARENT(lyrid);
    EXPECT_EQ(dml_table[sym].temporary, 1);
    EXPECT_STREQ(dml_table[lyrid].name, "rect20x30xr5x13");
    int is_std = 0;
    ASSERT_EQ(dml__fsym_is_standard(DML_F_SYM_SPECIAL, lyrid, &is_std), E_OK);
    EXPECT_EQ(is_std, 1);
    char yes = 0;
    sym_struc back;
    ASSERT_EQ(dml__fsymlib_lyr_struc(lyrid, &yes, &back), E_OK);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(std::memcmp(&back, &s, sizeof(s)), 0);
    char name[LEN_NAME + 1];
    ASSERT_EQ(dml__fsym_get_name(name, 1, DML_F_SYM_SPECIAL, lyrid), E_OK);
    // With units 1, the sizes are given in microns: 20, 30 and 5 mils become 508, 762 and 127,
    // while the trailing 13 is unchanged.
    EXPECT_STREQ(name, "rect508x762xr127x13") << "a standard symbol is named from its record";

    int kind = -1, value = -1;
    testing::internal::CaptureStderr();
    // A rect record has no round or square reference, so the call is refused. "s10" maps to a
    // square of 10 × 10160 = 101600.
    EXPECT_EQ(dml__fsym_struc_to_ref(&s, &kind, &value), DML_FSYM_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(dml__fsymlib_name_to_struc("s10", 0, &s), E_OK);
    ASSERT_EQ(dml__fsym_struc_to_ref(&s, &kind, &value), E_OK);
    EXPECT_EQ(kind, DML_F_SYM_SQUARE);
    EXPECT_EQ(value, 101600);
}

TEST_F(DmlFsym, actual_spoke_gap)
{
    // The active gap is set straight on the layer and read back unchanged. A step layer fails the
    // check shown in the log text.
    dml_table[sym1_lyr].ptr.lyr->active_gap = 152400;
    int gap = -1;
    ASSERT_EQ(dml__fsymlib_act_gap(sym1_lyr, &gap), E_OK);
    EXPECT_EQ(gap, 152400);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__fsymlib_act_gap(pcb_lyrs[0], &gap), DML_FSYMLIB_STATUS_ARG) << "a step layer";
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("(IS_LYR(id) && IS_FSYM(id) && L_PTR(act_gap_p))"), std::string::npos) << log;
}
