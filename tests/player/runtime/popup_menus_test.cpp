// Tests of the popup menus read from menu files.
