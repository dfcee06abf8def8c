#pragma once

#include <QByteArray>
#include <array>

// One row of a string grid as a list of rows hands it over: its first seven
// cells, kept inline, so that a whole list of rows moves into the grid
// without copying. Cells further right are set one by one.
using GridRow = std::array<QByteArray, 7>;
