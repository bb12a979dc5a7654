#pragma once

#include "basefile.h"

// A common file that first-generation effects need (CMN_DRV.ZDL, CMN_BASS.ZDL),
// with the number of checked effects that currently use it.
class EffectDependencieFile : public BaseFile
{
    Q_OBJECT

public:
    EffectDependencieFile();
    ~EffectDependencieFile() override;

    uint usesCounter() const { return m_usesCounter; }
    void setUsesCounter(uint usesCounter);

signals:
    void usesCounterChanged();

private:
    uint m_usesCounter = 0;
};
