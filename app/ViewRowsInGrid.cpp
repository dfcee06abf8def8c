/*
 * Gives the grid row numbers only when the view has picked some.
 */
#include "ViewRowsInGrid.h"

void AssignViewRows(TStringGrid& grid, const ViewRows& rows) {
    if (rows.Picked())
        grid.AssignRows(1, rows.All(), *rows.Picked());
    else
        grid.AssignRows(1, rows.All());
}
