// The frame of the small fixed dialogs: a title and a close box, no minimise or maximise button.
#pragma once

#include <Qt>

constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
    | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
