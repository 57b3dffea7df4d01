// Every window message of our own. What wParam and lParam carry is told where the message is sent.
#pragma once

#include <windows.h>

// Options pages
inline constexpr UINT WM_ADDRESS_IN_LIST = WM_USER + 10;
inline constexpr UINT WM_FAVORITE_IN_LIST = WM_USER + 11;

// Frame and message list
inline constexpr UINT WM_FAVORITE_SELECTED = WM_USER + 12;
inline constexpr UINT WM_EDIT_NEW_FOLDER = WM_USER + 37;
inline constexpr UINT WM_SHOW_LIST_MENU = WM_USER + 50;

// Watching
inline constexpr UINT WM_MESSAGE_FOLDER_FOUND = WM_USER + 29;
inline constexpr UINT WM_WATCH_FILE_RENAMED = WM_USER + 33;
inline constexpr UINT WM_WATCH_FILE_ADDED = WM_USER + 34;
inline constexpr UINT WM_WATCH_FILE_REMOVED = WM_USER + 35;
inline constexpr UINT WM_WATCH_FILE_MODIFIED = WM_USER + 36;
inline constexpr UINT WM_WATCH_CHANGES_LOST = WM_USER + 38;
inline constexpr UINT WM_DELAYED_NOTIFICATION = WM_APP + 0x400;
// wParam: the number of the BackgroundJob that has ended
inline constexpr UINT WM_FOLDER_DESCRIBED = WM_APP + 0x401;
inline constexpr UINT WM_BRANCHES_LISTED = WM_APP + 0x402;

// FTP transfer dialog
inline constexpr UINT WM_FTP_SET_RANGE = WM_USER + 30;
inline constexpr UINT WM_FTP_SET_POS = WM_USER + 31;
inline constexpr UINT WM_FTP_DONE = WM_USER + 32;
inline constexpr UINT WM_FTP_DATA_ENDED = WM_APP + 32;

// Print control
inline constexpr UINT WM_PRINT_OPEN_ROW = WM_USER + 40;
inline constexpr UINT WM_DROP_BITMAP = WM_USER + 41;
inline constexpr UINT WM_DROP_MESSAGE = WM_USER + 42;

// Still-server client
inline constexpr UINT WM_TAVRIX_THUMBNAIL = WM_USER + 44;
inline constexpr UINT WM_TAVRIX_RECORD = WM_USER + 45;
inline constexpr UINT WM_TAVRIX_NO_IMAGE = WM_USER + 46;
inline constexpr UINT WM_TAVRIX_LIST_DONE = WM_USER + 47;
inline constexpr UINT WM_TAVRIX_IMAGE = WM_USER + 48;
inline constexpr UINT WM_TAVRIX_PROGRESS = WM_USER + 49;
inline constexpr UINT WM_TAVRIX_UPDATE_HEADER = WM_USER + 52;
inline constexpr UINT WM_TAVRIX_UPDATE_IMAGE = WM_USER + 53;
inline constexpr UINT WM_TAVRIX_UPDATE_DONE = WM_USER + 54;
inline constexpr UINT WM_TAVRIX_RESOLUTION_TN = WM_USER + 55;
inline constexpr UINT WM_TAVRIX_RESOLUTION = WM_USER + 56;
inline constexpr UINT WM_TAVRIX_FELL_SILENT = WM_APP + 44;

// Thumbnail pane
inline constexpr UINT WM_THUMBNAIL_IMAGE_LIST = WM_USER + 57;
inline constexpr UINT WM_THUMBNAIL_ENTRIES = WM_USER + 58;
inline constexpr UINT WM_THUMBNAIL_BITMAPS = WM_USER + 59;
inline constexpr UINT WM_THUMBNAIL_NONE = WM_USER + 62;

// Clip player
inline constexpr UINT WM_VIDEOFRAME_POSITION = WM_USER + 60;

// The host's message window
inline constexpr UINT WM_HOST_QUERY = WM_USER + 123;
inline constexpr UINT WM_ORRELAN_EXPORT = WM_USER + 144;
