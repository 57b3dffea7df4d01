// Every name that the module shares with the outside: identifiers, settings, clipboard formats and fixed paths.
#pragma once

inline constexpr char kProductName[] = "Brindlecove";

inline constexpr char kPluginProgId[] = "ZOV.Tamso.Brindlecove.Plovket.1";
inline constexpr char kBrowserProgId[] = "Morvek.Tamso.Quorvane.Control.1";
inline constexpr char kEditorProgId[] = "Morvek.Tamso.Quorvane.Editor.1";
inline constexpr char kPluginPageProgId[] = "Morvek.Tamso.Quorvane.PluginPropPage.1";
inline constexpr char kBrowserPageProgId[] = "Morvek.Tamso.Quorvane.ControlPropPage.1";

// The scene object that shows a clip as background.
inline constexpr char kClipObjectKind[] = "AVIBackground";
inline constexpr char kPropertySet[] = "Brindlecove Properties";
inline constexpr char kQualifiedPropertySet[] = "ZOV.Tamso.Brindlecove.Plovket.1::Brindlecove Properties";
inline constexpr char kFileNameProperty[] = "FileName";
inline constexpr char kLastRenderProperty[] = "LastRender";

// Keys in the host's registry. Those with %d are formats.
namespace setting {
inline constexpr char kSection[] = "Brindlecove";

inline constexpr char kMakeThumbnailsOnMsgSave[] = "MakeThumbnailsOnMsgSave";
inline constexpr char kCheckAtStartup[] = "CheckAtStartup";
inline constexpr char kShowExtraInfo[] = "ShowExtraInfo";
inline constexpr char kAdvanceToSnapFrame[] = "AdvanceToSnapFrame";
inline constexpr char kLoadMatteFile[] = "LoadMatteFile";
inline constexpr char kUse1To1ForGraphicsImport[] = "Use1To1ForGraphicsImport";
inline constexpr char kConnectionCount[] = "FTPConnectionCount";
inline constexpr char kConnection[] = "FTPConnection_%d";

inline constexpr char kFavoriteCount[] = "FavoriteCount";
inline constexpr char kFavoriteAlias[] = "FavoriteAlias_%d";
inline constexpr char kFavorite[] = "Favorite_%d";

inline constexpr char kFrameWidth[] = "FrameWidth";
inline constexpr char kFrameHeight[] = "FrameHeight";
inline constexpr char kFrameLeft[] = "FrameLeft";
inline constexpr char kFrameTop[] = "FrameTop";
inline constexpr char kTreePaneWidth[] = "TreePaneWidth";
inline constexpr char kTreePaneHeight[] = "TreePaneHeight";
inline constexpr char kLastOpenFolder[] = "LastOpenFolder";
inline constexpr char kOptionsLeft[] = "OptionsLeft";
inline constexpr char kOptionsTop[] = "OptionsTop";

inline constexpr char kPrintRows[] = "PrintRows";
inline constexpr char kPrintColumns[] = "PrintColumns";
inline constexpr char kOrientation[] = "Orientation";
inline constexpr char kPrinter[] = "Printer";
}  // namespace setting

// With the address of the scanner.
inline constexpr char kSearchStopEventFormat[] = "FileWatch%08X";

// Exist while the background file or the rendered thumbnail of that number is in use.
inline constexpr char kClipBackgroundClaimFormat[] = "BrindlecoveBackground%d";
inline constexpr char kRenderedThumbnailClaimFormat[] = "BrindlecoveThumbnail%d";

// Under HKEY_CURRENT_USER.
inline constexpr char kUserKeyFormat[] = R"(Software\Morvek\Tamso\Brindlecove\%s)";

// What an administrator sets, in two such keys. See docs/updates.md.
namespace update_setting {
inline constexpr char kKey[] = "Update";
inline constexpr char kPage[] = "Page";
inline constexpr char kServer[] = "Server";
inline constexpr char kUser[] = "User";
inline constexpr char kPassword[] = "Password";
inline constexpr char kPackage[] = "Package";
inline constexpr char kPublicKey[] = "PublicKey";
}  // namespace update_setting

namespace link_setting {
inline constexpr char kKey[] = "Links";
inline constexpr char kWebSite[] = "WebSite";
inline constexpr char kAboutAddress[] = "AboutAddress";
inline constexpr char kAboutText[] = "AboutText";
}  // namespace link_setting

namespace clipboard_format {
inline constexpr char kMarker[] = "DuvevUzuro_3BCFE9D1_6D61_4cb6_9D0B_3BB3F643CA82";
inline constexpr char kBlock[] = "BrindlecoveBlockFormat";
inline constexpr char kOrrelan[] = "OrrelanClipboardFormat";
inline constexpr char kPreferredDropEffect[] = "Preferred DropEffect";
inline constexpr char kPasteSucceeded[] = "Paste Succeeded";

// What the host drags.
inline constexpr char kHostBitmap[] = "TamsoBitmap";
inline constexpr char kHostMessage[] = "TamsoMessage";
inline constexpr char kHostFont[] = "TamsoFont";
inline constexpr char kHostStill[] = "TamsoTavrix";
inline constexpr char kHostMachineItem[] = "TamsoOrrelan";
inline constexpr char kHostUnknown[] = "TamsoUnknown";
}  // namespace clipboard_format

namespace fixed_path {
inline constexpr char kRenderedThumbnail[] = R"(c:\QuorvanePlugin.jpg)";
inline constexpr char kSpareRenderedThumbnail[] = R"(c:\QuorvanePlugin%d.jpg)";
inline constexpr char kClipBackground[] = R"(c:\JXBack.tga)";
inline constexpr char kSpareClipBackground[] = R"(c:\JXBack%d.tga)";
inline constexpr char kPrintPage[] = R"(c:\JXPrintPage%d.bmp)";
inline constexpr char kStopwatchLog[] = R"(c:\dump.txt)";
inline constexpr char kTavrixCache[] = R"(C:\TavrixCache\%s\)";
inline constexpr char kTavrixImport[] = R"(C:\TavrixImport.TGA)";
inline constexpr char kOrrelanCache[] = R"(C:\OrrelanCache\%s)";
inline constexpr char kOrrelanMessageStart[] = R"(c:\orrelan.tmp)";
inline constexpr char kOrrelanPastedFile[] = R"(c:\orrelan.dat)";
inline constexpr char kOrrelanPicture[] = R"(c:\tempOrrelan.dat)";
inline constexpr char kOrrelanPictureForHost[] = R"(c:\temp.tga)";
inline constexpr char kFtpCopiedFile[] = R"(c:\temp.dat)";

// In each browsed folder.
inline constexpr char kThumbnailCache[] = "JXCache.dat";

// Beside the module.
inline constexpr char kHelpPage[] = "jxhelp.htm";
inline constexpr char kUpdatePackage[] = "derovave.cmp";
inline constexpr char kSignatureExtension[] = ".sig";
inline constexpr char kUpdater[] = "DERovave.exe";
}  // namespace fixed_path
