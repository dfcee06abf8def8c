/*
 * Joins QLabel to TControl without installing the mouse hooks.
 */
#include "TLabel.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent), TControl(this) {}
