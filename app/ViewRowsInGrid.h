#pragma once

#include <catalogue/ViewRows.h>
#include <forms/TStringGrid.h>

// Writes the rows of a view into the grid from row 1 on. A filtered view
// goes in as the whole list with the numbers of its rows, so the grid
// shares the catalogue's rows instead of copying the ones it shows.
void AssignViewRows(TStringGrid& grid, const ViewRows& rows);
