// namedialog.h: the small dialog that asks the second player of a match on this keyboard for a
// name.
#pragma once

#include <functional>
#include <string>

class QWidget;

// Opens the dialog over parent and returns at once; on "OK" answer gets the name in Windows-1251,
// with only the characters a profile name takes and at most as many; "Cancel" gives nothing.
void AskSecondName(QWidget& parent, std::function<void(std::string)> answer);
