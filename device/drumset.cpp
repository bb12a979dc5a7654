/*
 * Gives the drum kit its defaulted constructor and destructor out of line.
 */
#include "drumset.h"

Drumset::Drumset() = default;

Drumset::~Drumset() = default;
