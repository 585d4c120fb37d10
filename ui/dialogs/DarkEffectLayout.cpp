// The dimmable content container.
#include "ui/dialogs/DarkEffectLayout.h"

DarkEffectLayout::DarkEffectLayout(QWidget *parent)
    : QWidget(parent)
{
}
