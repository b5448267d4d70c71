/* Rotation suffixes of symbol names and pads renamed in an editor context. */
#include "dml_f_fixture.h"

#include <string>

class DmlFRotname : public DmlF
{
protected:
    // The editor context is reset before the base teardown because the last test leaves one set,
    // including the invalid id -111. Later turns would then go through the renaming path, or fail,
    // instead of only changing the orientation.
    void TearDown() override
    {
        dml__f_editor_ctx_reset();
        DmlF::TearDown();
    }
};

TEST_F(DmlFRotname, names_turned_by_quarter_turns)
{
    // Each case gives a name, a turn in degrees, the status expected and the text the buffer must
    // hold afterwards; a refused case expects the buffer unchanged. Example: "rect100x50_90"
    // turned by 270 adds up to 360, a full turn, so the suffix goes and the sizes stay in their
    // written order.
    const struct {
        const char *id;
        const char *name;
        int rotation;
        int status;
        const char *result;
    } cases[] = {
        {"rectangle by 90", "rect100x50", 90, E_OK, "rect50x100"},
        {"suffix folded to a full turn", "rect100x50_90", 270, E_OK, "rect100x50"},
        {"square keeps its size", "s60_180", 90, E_OK, "s60"},
        {"round with a suffix is left", "r50_090", 0, E_OK, "r50_090"},
        {"suffix with a leading zero", "s60_090", 270, E_OK, "s60"},
        {"round is left", "r50", 90, E_OK, "r50"},
        {"not a rotation suffix", "oval40x20_45", 90, DML_F_STATUS_ARG, "oval40x20_45"},
        {"not a multiple of 90", "rect100x50", 45, DML_F_STATUS_ARG, "rect100x50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The function rewrites the name in place, so it gets a writable buffer of the full path
        // length rather than the literal in the table.
        char name[LEN_PATH + 1];
        std::strcpy(name, c.name);
        // Stderr is captured only to keep the messages of the refused cases out of the test
        // output; the captured text is thrown away.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_sym_name_rot(0, name, c.rotation), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(name, c.result);
    }
}

TEST_F(DmlFRotname, which_names_can_be_modified)
{
    // The flag is 1 where the name's form lets a turn be written into it. "oval40x20_45" and
    // "s60_0900" carry a suffix the grammar refuses and get 0, while "oval40x20_270" gets 1. Round
    // and plain names also get 0.
    const struct {
        const char *name;
        int can;
    } cases[] = {
        {"rect100x50", 1}, {"oval40x20_45", 0}, {"oval40x20_270", 1}, {"r50", 0}, {"oct100x100x20", 1},
        {"donut_r100x50", 0}, {"mysym", 0}, {"s60_0900", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The flag starts at -1 so that a call which writes nothing shows up as a mismatch.
        int can = -1;
        ASSERT_EQ(dml__f_sym_name_can_modify(0, c.name, &can), E_OK);
        EXPECT_EQ(can, c.can);
    }
}

TEST_F(DmlFRotname, suffix_grammar)
{
    // The table pins the grammar. Empty text is valid with angle 0, and a leading zero is allowed.
    // A fraction is accepted after the three-digit form ("090.5" gives 90) but not after "90". Any
    // refusal leaves the angle at 0.
    const struct {
        const char *text;
        int ok, angle;
    } cases[] = {
        {"", 1, 0}, {"90", 1, 90}, {"090", 1, 90}, {"180", 1, 180}, {"270", 1, 270}, {"090.5", 1, 90},
        {"90.5", 0, 0}, {"45", 0, 0}, {"180000", 0, 0}, {"9x", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        int ok = -1, angle = -1;
        ASSERT_EQ(dml__f_sym_name_suffix(c.text, &angle, &ok), E_OK);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(angle, c.angle);
    }
}

TEST_F(DmlFRotname, rounded_corner_follows_the_turn)
{
    // The array has a single 0, at index 1. The expectations below show a 90 turn moving it to
    // index 0 while the 1s fill the rest.
    int32_t corners[4] = {1, 0, 1, 1}; /* only corner 1 rounded */
    ASSERT_EQ(dml__f_corners_rot(corners, 90), E_OK);
    EXPECT_EQ(corners[0], 0);
    EXPECT_EQ(corners[1], 1);
    EXPECT_EQ(corners[2], 1);
    EXPECT_EQ(corners[3], 1);
}

TEST_F(DmlFRotname, pad_turned_in_an_editor_renames_its_symbol)
{
    int sym_type = -1, sym = -1;
    ASSERT_EQ(dml__fsym_get_by_name(pcb, "rect100x50", 0, 0, &sym_type, &sym), E_OK);
    dml_f_struc pad = dml_test_pad(0, 0, sym, sym_type);
    // Mirror is set so the renaming path can be checked to keep it.
    F_SET_MIRROR(&pad, 1);
    // A copy is turned first without any editor context; the same symbol stays and the turn goes
    // into the orientation.
    dml_f_struc plain = pad;
    ASSERT_EQ(dml__f_rotate_sym(&plain, 0, 0, 90), E_OK);
    EXPECT_EQ(plain.sym, sym) << "no editor context: only turned";
    EXPECT_NE(F_ORIENT(&plain), 0);

    // With a context on pcb the turn is folded into the symbol instead. The orientation stays 0,
    // mirror survives, and the pad now points at "rect50x100".
    ASSERT_EQ(dml__f_editor_ctx_set(0, pcb), E_OK);
    ASSERT_EQ(dml__f_rotate_sym(&pad, 0, 0, 90), E_OK);
    EXPECT_EQ(F_ORIENT(&pad), 0);
    EXPECT_EQ(F_MIRROR(&pad), 1);
    char name[LEN_PATH + 1];
    ASSERT_EQ(dml__fsym_get_name(name, 0, F_SYM_TYPE(&pad), pad.sym), E_OK);
    EXPECT_STREQ(name, "rect50x100");

    // A round symbol has no sizes to swap, so it stays 5080 even in an editor context.
    dml_f_struc round = dml_test_pad(0, 0, 5080);
    ASSERT_EQ(dml__f_rotate_sym(&round, 0, 0, 90), E_OK);
    EXPECT_EQ(round.sym, 5080);

    // An invalid context id makes the turn fail with the argument status; stderr is captured
    // around the call only.
    dml__f_editor_ctx_set(-111, pcb);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_rotate_sym(&round, 0, 0, 90), DML_F_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}
