// The interleave value and its gap at 3, as the settings reader, the export
// walk, the summary's name and the dialog's choices each take it.
#include "files/output_options.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "files/export_stream.h"

namespace {

TEST(Interleave, EveryStoredValueAsEachUserTakesIt) {
    struct Case {
        int stored;
        bool mode;
        int taken;  // by the exports and the settings reader
        const char* name;
        int position;  // the dialog's choice, unchecked
    };
    const Case cases[] = {
        {-1, false, InterleaveLine, "Line", -1},        {0, true, InterleaveLine, "Line", 0},
        {1, true, InterleaveCharacter, "Character", 1}, {2, true, InterleaveColumn, "Column", 2},
        {3, false, InterleaveLine, "Line", 3},          {4, true, InterleaveFrames, "Frames", 3},
        {5, true, InterleaveSprite, "Sprite", 4},       {6, false, InterleaveLine, "Line", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(IsInterleaveMode(c.stored), c.mode);
        EXPECT_EQ(ValidInterleave(c.stored), c.taken);
        StreamOptions options;
        options.interleave = c.stored;
        EXPECT_EQ(NormalizedStreamOptions(options).interleave, c.taken);
        EXPECT_EQ(InterleaveName(c.stored), c.name);
        EXPECT_EQ(InterleavePosition(c.stored), c.position);
    }
}

TEST(Interleave, TheFiveChoicesStoreTheFiveModes) {
    const int modes[] = {InterleaveLine, InterleaveCharacter, InterleaveColumn, InterleaveFrames,
                         InterleaveSprite};
    for (int position = 0; position < int(std::size(modes)); ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(InterleaveFromPosition(position), modes[position]);
        EXPECT_EQ(InterleavePosition(modes[position]), position);
        EXPECT_EQ(interleaveNames()[size_t(position)], InterleaveName(modes[position]));
    }
}

}  // namespace
