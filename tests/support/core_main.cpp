// Test entry for the headless tests. Picture import starts this very binary
// again as its decoder server, which serves and ends before any test runs.
#include <gtest/gtest.h>

#include "decoder/picture_decoder.h"

int main(int argc, char** argv) {
    RunPictureDecoderIfAsked();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
