// The status overlay icons, one line each in the order of their index: the name the plug-in gives the
// icon, its resource id, the word for its colour and the colour of its dot (red, green, blue). The
// resource script, the build's list of icon files, the icon generator and the plug-in's ids are all made
// from these lines. Define TRELLIC_STATUS_ICON(name, resourceId, colourWord, red, green, blue) before
// including it; it may be included more than once.
TRELLIC_STATUS_ICON(Changed, 2009, blue, 0x06, 0x85, 0xB9)
TRELLIC_STATUS_ICON(CheckedOut, 2005, orange, 0xF6, 0x80, 0x0E)
TRELLIC_STATUS_ICON(Controlled, 2011, green, 0x79, 0xBD, 0x0C)
TRELLIC_STATUS_ICON(Deleted, 2007, red, 0xDD, 0x58, 0x1D)
TRELLIC_STATUS_ICON(Ignored, 2008, grey, 0x82, 0x82, 0x82)
TRELLIC_STATUS_ICON(Moved, 2014, purple, 0x9A, 0x6B, 0xFC)
