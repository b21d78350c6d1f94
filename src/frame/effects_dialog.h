#pragma once
// Window ids of the effects options dialog (TheFrame::ShowEffectsOptions).
enum EffectsDialogId : int {
    IdEffectsTargetBox = 2100,
    IdEffectsShiftBox = 2101,
    IdEffectsByCharBox = 2102,
};
