#pragma once
// The session's number format, the same whatever the regional settings:
// "$" as currency symbol, "," between thousands, "." as decimal point.
// Set as the default locale before any window exists.
void FijaFormatoNumerico();
