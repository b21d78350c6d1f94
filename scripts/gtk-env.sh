# The GTK settings that the tests and checks run the program under; sourced
# by the scripts that start it, and read by CMake for gui_tests, which sets
# them itself for a run without the scripts. One export line, NAME=VALUE
# words only.
# No accessibility bus: none runs beside a test display, and GTK would wait
# for it. No overlay scroll indicators: they would cover pixels that the
# tests read back.
export NO_AT_BRIDGE=1 GTK_OVERLAY_SCROLLING=0
