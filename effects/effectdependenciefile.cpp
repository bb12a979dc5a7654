/*
 * Builds the file without a QObject parent, and its use counter emits a signal only on real
 * change.
 */
#include "effectdependenciefile.h"

EffectDependencieFile::EffectDependencieFile()
    : BaseFile(nullptr)
{
}

EffectDependencieFile::~EffectDependencieFile() = default;

void EffectDependencieFile::setUsesCounter(uint usesCounter)
{
    if (m_usesCounter == usesCounter)
        return;
    m_usesCounter = usesCounter;
    emit usesCounterChanged();
}
