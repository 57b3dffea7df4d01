/*
 * Ties each creatable class to its class id, prog id, name resource and creating function, in
 * constant tables that the module's exports search and register from. A control's entry also
 * points to a ControlInfo with the ids of its methods and events, its bitmap, its status flags
 * and, for the plug-in and the browser, the id of a property page. That page is a class of its own
 * in the same list, so it can be created by that id.
 */
#include "module/classes.h"

#include "framework/property_page.h"
#include "module/browser_control.h"
#include "module/editor.h"
#include "module/plugin.h"
#include "resources/names.h"
#include "resources/resource.h"

namespace {

// Registrations and clients refer to classes and interfaces by these values, so changing one cuts
// existing users off from what it names.
constexpr GUID kPluginClsid{0x0634C2CE, 0xCFF2, 0x42C2, {0x87, 0xDF, 0xFD, 0x76, 0x8F, 0x6D, 0x51, 0x82}};
constexpr GUID kPluginMethods{0x89CF1199, 0x5C10, 0x456A, {0xB4, 0x8D, 0x30, 0x5E, 0x68, 0x33, 0x03, 0x44}};
constexpr GUID kPluginEvents{0xBE270736, 0x55EA, 0x420E, {0x99, 0x5F, 0xD7, 0xDA, 0x9C, 0xC2, 0x21, 0x50}};
constexpr GUID kPluginPage{0xF9312AE5, 0xAF1B, 0x407D, {0x9C, 0xE1, 0xBB, 0xE5, 0xDE, 0xE4, 0xB2, 0x41}};

constexpr GUID kBrowserClsid{0x9C85DA6B, 0x3FC7, 0x4576, {0x97, 0x15, 0x0F, 0x07, 0x5D, 0xAD, 0x75, 0xDA}};
constexpr GUID kBrowserMethods{0x163FE740, 0x4C42, 0x433A, {0xBC, 0x5B, 0x0F, 0x3E, 0xA8, 0x86, 0x7B, 0x20}};
constexpr GUID kBrowserEvents{0x96E6351E, 0x6A38, 0x4775, {0x9E, 0x4D, 0x2C, 0xA2, 0xFB, 0x4B, 0x91, 0xFB}};
constexpr GUID kBrowserPage{0xB28C30C4, 0xFFFA, 0x4F4C, {0xA5, 0xDF, 0x82, 0xC8, 0xD5, 0x90, 0x27, 0xC2}};

constexpr GUID kEditorClsid{0x3B8FA227, 0x6B13, 0x4D71, {0x9B, 0x67, 0x26, 0x6E, 0x09, 0x5F, 0x95, 0x8B}};
constexpr GUID kEditorMethods{0x003013F3, 0x9229, 0x4EC2, {0xB7, 0x42, 0xF5, 0x6C, 0x45, 0x05, 0x08, 0xE7}};
constexpr GUID kEditorEvents{0xE6C655D1, 0x8691, 0x4FEC, {0x81, 0xC1, 0x9A, 0x69, 0x15, 0x4D, 0xF7, 0x18}};

constexpr DWORD kCommonStatus =
    OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;

constexpr ControlInfo kPluginControl{kPluginMethods, kPluginEvents, &kPluginPage, IDB_PLUGIN,
                                     kCommonStatus | OLEMISC_ACTIVATEWHENVISIBLE};
constexpr ControlInfo kBrowserControl{kBrowserMethods, kBrowserEvents, &kBrowserPage, IDB_BROWSER,
                                      kCommonStatus | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SIMPLEFRAME};
// There is no property page, hence the null. The control stays hidden at run time, since its work
// is the dialog that Execute opens.
constexpr ControlInfo kEditorControl{kEditorMethods, kEditorEvents, nullptr, IDB_EDITOR,
                                     kCommonStatus | OLEMISC_INVISIBLEATRUNTIME};

class CQuorvanePluginPropPage final : public COlePropertyPage {
 public:
  CQuorvanePluginPropPage() : COlePropertyPage(IDD_PLUGIN_PPG, IDS_PLUGIN_PPG_CAPTION) {}
};

class CQuorvanePropPage final : public COlePropertyPage {
 public:
  CQuorvanePropPage() : COlePropertyPage(IDD_BROWSER_PPG, IDS_BROWSER_PPG_CAPTION) {}
};

constexpr ClassInfo kPluginPageClass{kPluginPage, kPluginPageProgId, IDS_PLUGIN_PPG,
                                     CreateObject<CQuorvanePluginPropPage>};
constexpr ClassInfo kBrowserPageClass{kBrowserPage, kBrowserPageProgId, IDS_BROWSER_PPG,
                                      CreateObject<CQuorvanePropPage>};

}  // namespace

const ClassInfo kPluginClass{kPluginClsid, kPluginProgId, IDS_PLUGIN, CreateObject<CQuorvanePlugin>, &kPluginControl};
const ClassInfo kBrowserClass{kBrowserClsid, kBrowserProgId, IDS_BROWSER, CreateObject<CQuorvaneCtrl>,
                              &kBrowserControl};
const ClassInfo kEditorClass{kEditorClsid, kEditorProgId, IDS_EDITOR, CreateObject<CEditor>, &kEditorControl};

// A class missing here can be neither created nor registered through the exports. Registration
// follows this order and stops at the first failure. The size must match the entries: with too
// few, the tail holds null pointers, which the lookup by class id would dereference.
const std::array<const ClassInfo*, 5> kAllClasses{&kPluginClass, &kBrowserClass, &kEditorClass, &kPluginPageClass,
                                                  &kBrowserPageClass};
