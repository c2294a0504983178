/*
 * Defines the routing table, the column-to-slot map and the priority that the routing code shares.
 */
#include "routing/routeglobals.h"

RouteTable routeTable = {};

const int routeColumnInputs[ROUTE_COLUMN_COUNT] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19, 20, 21, 24, 25 };

int sourcePriority = 2;
