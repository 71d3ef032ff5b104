#pragma once
// Numbers of the engine's user-interface services: events, attributes,
// attribute values, popup and graph codes, error codes. The bench passes
// them as plain numbers; the names are for readers.
//
// Attributes in the 3000 range are this layer's own additions.

// ---- Events ---------------------------------------------------------------
inline constexpr int EVENT_NONE = 0;
inline constexpr int EVENT_COMMIT = 1;
inline constexpr int EVENT_VAL_CHANGED = 2;
inline constexpr int EVENT_LEFT_CLICK = 3;
inline constexpr int EVENT_CLOSE = 11;
inline constexpr int EVENT_TIMER_TICK = 15;

// ---- Control and panel attributes -------------------------------------------
inline constexpr int ATTR_DIMMED = 500;
inline constexpr int ATTR_VISIBLE = 530;
inline constexpr int ATTR_LEFT = 531;
inline constexpr int ATTR_TOP = 532;
inline constexpr int ATTR_WIDTH = 533;
inline constexpr int ATTR_HEIGHT = 540;
inline constexpr int ATTR_BACKCOLOR = 570;          // panel background
inline constexpr int ATTR_TITLEBAR_VISIBLE = 571;
inline constexpr int ATTR_TITLE = 573;
inline constexpr int ATTR_FRAME_VISIBLE = 596;      // panel frame; 0 also keeps the user from moving it
inline constexpr int ATTR_ZPLANE_POSITION = 610;    // 0 is in front of every other control
inline constexpr int ATTR_CTRL_MODE = 620;          // CTRL_MODE_INDICATOR or CTRL_MODE_HOT
inline constexpr int ATTR_LABEL_TEXT = 641;
inline constexpr int ATTR_LABEL_VISIBLE = 660;
inline constexpr int ATTR_TEXT_BGCOLOR = 680;
inline constexpr int ATTR_DATA_TYPE = 710;
inline constexpr int ATTR_MAX_VALUE = 730;
inline constexpr int ATTR_MIN_VALUE = 731;
inline constexpr int ATTR_INCR_VALUE = 733;
inline constexpr int ATTR_PRECISION = 735;
inline constexpr int ATTR_PLOT_BGCOLOR = 1081;      // graph plot area
inline constexpr int ATTR_CMD_BUTTON_COLOR = 1291;
inline constexpr int ATTR_PEN_COLOR = 1350;         // canvas
inline constexpr int ATTR_PEN_FILL_COLOR = 1351;
inline constexpr int ATTR_PEN_WIDTH = 1355;
inline constexpr int ATTR_PEN_STYLE = 1357;
inline constexpr int ATTR_DRAW_POLICY = 1370;
// This layer's own.
inline constexpr int ATTR_INTERVAL = 3001;          // timer control, seconds (double)
inline constexpr int ATTR_ENABLED = 3002;           // timer control
inline constexpr int ATTR_SCROLL_BARS = 3003;       // text box: SCROLL_BARS_*
inline constexpr int ATTR_CANVAS_BGCOLOR = 3004;    // canvas colour that a clear paints
inline constexpr int ATTR_TEXT_COLOR = 3005;        // value text of a control
inline constexpr int ATTR_CALLBACK_NAME = 3006;     // read only: the name bound at load
inline constexpr int ATTR_CTRL_KIND = 3007;         // read only: CTRL_KIND_*
inline constexpr int ATTR_CLOSE_ITEM_VISIBLE = 3008; // panel: offers a close box (1) or not (0); by default
                                                    // only a panel with a callback does. Either way a close
                                                    // request comes as EVENT_CLOSE.
inline constexpr int ATTR_TEXT_HEIGHT_NEEDED = 3009; // text box, read only: the height (frame included) that
                                                    // shows its whole text at its width, without scrolling

// Plot attributes (SetPlotAttribute).
inline constexpr int ATTR_TRACE_VISIBLE = 1234;
inline constexpr int ATTR_PLOT_YAXIS = 1255;        // VAL_LEFT_YAXIS or VAL_RIGHT_YAXIS
inline constexpr int ATTR_TRACE_COLOR = 3010;
inline constexpr int ATTR_PLOT_STYLE = 3011;
inline constexpr int ATTR_TRACE_POINT_STYLE = 3012;
inline constexpr int ATTR_LINE_STYLE = 3013;

// Print attributes (SetPrintAttribute).
inline constexpr int ATTR_PRINT_WIDTH = 1301;       // mm on paper; -1 fits the page
inline constexpr int ATTR_PRINT_HEIGHT = 1302;      // mm on paper; -1 keeps the panel's proportions
inline constexpr int ATTR_PRINT_GREYSCALE = 1308;   // 0 prints in colour

// ---- Attribute values ---------------------------------------------------------
inline constexpr int VAL_INTEGER = 1;               // ATTR_DATA_TYPE and plot arrays
inline constexpr int VAL_SHORT_INTEGER = 2;
inline constexpr int VAL_FLOAT = 3;
inline constexpr int VAL_DOUBLE = 4;

inline constexpr int CTRL_MODE_INDICATOR = 0;
inline constexpr int CTRL_MODE_HOT = 1;

inline constexpr int SCROLL_BARS_NONE = 0;
inline constexpr int SCROLL_BARS_VERTICAL = 1;
inline constexpr int SCROLL_BARS_HORIZONTAL = 2;
inline constexpr int SCROLL_BARS_BOTH = 3;

// Control kinds (ATTR_CTRL_KIND).
inline constexpr int CTRL_KIND_DECORATION = 0;
inline constexpr int CTRL_KIND_COMMAND_BUTTON = 1;
inline constexpr int CTRL_KIND_SWITCH = 2;
inline constexpr int CTRL_KIND_NUMERIC = 3;
inline constexpr int CTRL_KIND_STRING = 4;
inline constexpr int CTRL_KIND_TEXT_MESSAGE = 5;
inline constexpr int CTRL_KIND_TEXT_BOX = 6;
inline constexpr int CTRL_KIND_RING = 7;
inline constexpr int CTRL_KIND_LED = 8;
inline constexpr int CTRL_KIND_COLOR = 9;
inline constexpr int CTRL_KIND_PICTURE = 10;
inline constexpr int CTRL_KIND_GRAPH = 11;
inline constexpr int CTRL_KIND_CANVAS = 12;
inline constexpr int CTRL_KIND_TIMER = 13;

// Colours are 0xRRGGBB.
inline constexpr int VAL_TRANSPARENT = 0x1000000;
inline constexpr int VAL_WHITE = 0xFFFFFF;
inline constexpr int VAL_BLACK = 0x000000;
inline constexpr int VAL_RED = 0xFF0000;
inline constexpr int VAL_GREEN = 0x00FF00;
inline constexpr int VAL_BLUE = 0x0000FF;
inline constexpr int VAL_YELLOW = 0xFFFF00;
inline constexpr int VAL_GRAY = 0x808080;
inline constexpr int VAL_LT_GRAY = 0xC0C0C0;

// Panel positions: centres the panel on the screen, or in its parent.
inline constexpr int VAL_AUTO_CENTER = -2147483647 - 1;

// Mouse cursors (SetMouseCursor).
inline constexpr int CURSOR_DEFAULT = -1;
inline constexpr int CURSOR_ARROW = 0;
inline constexpr int CURSOR_CROSS = 1;
inline constexpr int CURSOR_IBEAM = 2;
inline constexpr int CURSOR_HOUR_GLASS = 3;
inline constexpr int CURSOR_SIZE_ALL = 4;
inline constexpr int CURSOR_POINTING_HAND = 14;

// ---- Popups ---------------------------------------------------------------------
// GenericMessagePopup: the button numbers it returns and takes for Enter,
// Escape and the active control.
inline constexpr int GENERIC_POPUP_NO_CTRL = 0;
inline constexpr int GENERIC_POPUP_BUTTON1 = 1;
inline constexpr int GENERIC_POPUP_BUTTON2 = 2;
inline constexpr int GENERIC_POPUP_BUTTON3 = 3;
inline constexpr int GENERIC_POPUP_INPUT_STRING = 4;
// Button alignment codes.
inline constexpr int GENERIC_POPUP_BTNS_LEFT = 0;
inline constexpr int GENERIC_POPUP_BTNS_CENTER = 1;
inline constexpr int GENERIC_POPUP_BTNS_RIGHT = 2;
inline constexpr int GENERIC_POPUP_BTNS_SPREAD = 3;

// FileSelectPopup: button label codes and results.
inline constexpr int FILE_BUTTON_OK = 0;
inline constexpr int FILE_BUTTON_SAVE = 1;
inline constexpr int FILE_BUTTON_SELECT = 2;
inline constexpr int FILE_BUTTON_LOAD = 3;
inline constexpr int FILE_NONE_SELECTED = 0;
inline constexpr int FILE_EXISTING_SELECTED = 1;
inline constexpr int FILE_NEW_SELECTED = 2;

// ---- Graphs -----------------------------------------------------------------------
inline constexpr int VAL_XAXIS = 0;
inline constexpr int VAL_LEFT_YAXIS = 1;
inline constexpr int VAL_RIGHT_YAXIS = 2;
inline constexpr int VAL_MANUAL = 0;
inline constexpr int VAL_AUTOSCALE = 1;
inline constexpr int VAL_ALL_PLOTS = -1;            // DeleteGraphPlot
inline constexpr int VAL_DELAYED_DRAW = 0;
inline constexpr int VAL_IMMEDIATE_DRAW = 1;

// Plot styles.
inline constexpr int PLOT_THIN_LINE = 0;
inline constexpr int PLOT_CONNECTED_POINTS = 1;
inline constexpr int PLOT_SCATTER = 2;
inline constexpr int PLOT_THICK_LINE = 3;
inline constexpr int PLOT_FAT_LINE = 4;
inline constexpr int PLOT_VERTICAL_BAR = 5;
inline constexpr int PLOT_STEP = 6;

// Point styles (markers of connected points and scatter plots).
inline constexpr int POINT_EMPTY_SQUARE = 0;
inline constexpr int POINT_SOLID_SQUARE = 1;
inline constexpr int POINT_ASTERISK = 2;
inline constexpr int POINT_EMPTY_CIRCLE = 3;
inline constexpr int POINT_SOLID_CIRCLE = 4;
inline constexpr int POINT_EMPTY_DIAMOND = 5;
inline constexpr int POINT_SOLID_DIAMOND = 6;
inline constexpr int POINT_CROSS = 7;
inline constexpr int POINT_X = 8;
inline constexpr int POINT_SMALL_CROSS = 9;
inline constexpr int POINT_SMALL_X = 10;
inline constexpr int POINT_SMALL_EMPTY_SQUARE = 11;
inline constexpr int POINT_SMALL_SOLID_SQUARE = 12;
inline constexpr int POINT_EMPTY_TRIANGLE = 13;
inline constexpr int POINT_SOLID_TRIANGLE = 14;
inline constexpr int POINT_BOLD_CROSS = 15;
inline constexpr int POINT_BOLD_X = 16;
inline constexpr int POINT_SMALL_EMPTY_CIRCLE = 17;
inline constexpr int POINT_SIMPLE_DOT = 18;
inline constexpr int POINT_SMALL_SOLID_CIRCLE = 19;
inline constexpr int POINT_EMPTY_SQUARE_WITH_X = 20;
inline constexpr int POINT_EMPTY_SQUARE_WITH_CROSS = 21;
inline constexpr int POINT_EMPTY_TRIANGLE_DOWN = 22;
inline constexpr int POINT_SOLID_TRIANGLE_DOWN = 23;
inline constexpr int POINT_LARGE_SOLID_CIRCLE = 24;
inline constexpr int POINT_NONE = 25;

// Line styles of plots, and pen styles of canvases.
inline constexpr int LINE_SOLID = 0;
inline constexpr int LINE_DASH = 1;
inline constexpr int LINE_DOT = 2;
inline constexpr int LINE_DASH_DOT = 3;
inline constexpr int LINE_DASH_DOT_DOT = 4;

// ---- Canvases ---------------------------------------------------------------------
// Draw modes.
inline constexpr int DRAW_FRAME = 1;
inline constexpr int DRAW_INTERIOR = 2;
inline constexpr int DRAW_FRAME_AND_INTERIOR = 3;
// Drawing policies (ATTR_DRAW_POLICY); every policy shows a drawing at
// once here, outside a batch.
inline constexpr int DRAW_POLICY_UPDATE_IMMEDIATELY = 1;
inline constexpr int DRAW_POLICY_MARK_FOR_UPDATE = 2;
inline constexpr int DRAW_POLICY_DIRECT_TO_SCREEN = 3;
// A rectangle side of VAL_TO_EDGE reaches the edge of the canvas.
inline constexpr int VAL_TO_EDGE = -1;

// Text alignment codes of the canvas text calls: the code names the point
// of the text's box that sits on the anchor (or, for CanvasDrawText, where
// the text sits inside the rectangle), read like a page:
//   1 top left      2 top centre      3 top right
//   4 centre left   5 centre          6 centre right
//   7 bottom left   8 bottom centre   9 bottom right
inline constexpr int ALIGN_TOP_LEFT = 1;
inline constexpr int ALIGN_TOP_CENTER = 2;
inline constexpr int ALIGN_TOP_RIGHT = 3;
inline constexpr int ALIGN_CENTER_LEFT = 4;
inline constexpr int ALIGN_CENTER = 5;
inline constexpr int ALIGN_CENTER_RIGHT = 6;
inline constexpr int ALIGN_BOTTOM_LEFT = 7;
inline constexpr int ALIGN_BOTTOM_CENTER = 8;
inline constexpr int ALIGN_BOTTOM_RIGHT = 9;

// ---- Printing -----------------------------------------------------------------------
inline constexpr int PRINT_AS_IS = 0;               // PrintPanel scaling
inline constexpr int PRINT_SCALE_TO_PAGE = 1;
inline constexpr int PRINT_VISIBLE_AREA = 0;        // PrintPanel scope
inline constexpr int PRINT_FULL_PANEL = 1;

// ---- Errors (negative results) ------------------------------------------------------
inline constexpr int UIE_NO_ERROR = 0;
inline constexpr int UIE_FAILURE = -1;
inline constexpr int UIE_PANEL_NOT_FOUND = -2;      // no such resource file or panel number
inline constexpr int UIE_BAD_RESOURCE = -3;         // the panel file cannot be read
inline constexpr int UIE_CALLBACK_NOT_FOUND = -4;   // a callback name without a program function
inline constexpr int UIE_BAD_PANEL_HANDLE = -5;
inline constexpr int UIE_BAD_CONTROL_ID = -6;
inline constexpr int UIE_BAD_ATTRIBUTE = -7;        // the attribute does not apply
inline constexpr int UIE_BAD_ATTRIBUTE_VALUE = -8;
inline constexpr int UIE_TYPE_MISMATCH = -9;        // value of the wrong type for the control
inline constexpr int UIE_OPERATION_REFUSED = -10;   // e.g. plotting on a control that is no graph
inline constexpr int UIE_FILE_ERROR = -11;
inline constexpr int UIE_CANCELLED = -12;
inline constexpr int UIE_BAD_ARGUMENT = -13;
inline constexpr int UIE_NO_PLOT = -14;
