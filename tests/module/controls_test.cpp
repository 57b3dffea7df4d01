// The controls as any client or container meets them.
#include <windows.h>
#include <activscp.h>
#include <olectl.h>

#include "framework/ansi.h"
#include "media/tags/file_tags.h"
#include "resources/names.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/process_load.h"

namespace {

using ControlsTest = ModuleTest;

// A program ID that isn't registered leaves the class ID at zero, so the failure shows up in
// CreateInstance. The default interface is IDispatch, which is what a late-bound client holds.
template <class Interface = IDispatch>
ComPtr<Interface> Create(const char* progId) {
  CLSID clsid{};
  CLSIDFromProgID(ToWide(progId).c_str(), &clsid);
  return CreateInstance<Interface>(clsid);
}

// The variant borrows the target and never frees it, so the target must outlive the call. One
// pointer member serves for every type; only the tag says how many bytes lie behind it.
VARIANT Reference(VARTYPE type, void* target) {
  VARIANT reference{};
  reference.vt = VT_BYREF | type;
  reference.byref = target;
  return reference;
}

// Callers list arguments in declared order, while DISPPARAMS wants the last one first, hence the
// reversal. The vector is a copy, so the caller's list keeps its order, but what the variants
// point to stays the caller's. The index put into bad counts in the reversed array.
HRESULT Invoke(const ComPtr<IDispatch>& object, DISPID id, std::vector<VARIANT> arguments, UINT* bad = nullptr) {
  std::ranges::reverse(arguments);
  DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size())};
  return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, bad);
}

TEST_F(ControlsTest, DispatchFollowsTheRulesOfAutomation) {
  host.Run([] {
    const auto plugin = Create(kPluginProgId);
    const COleVariant none, number(13), digits("13"), word("thirteen");
    // The order of these fields matters. VARIANT_BOOL takes two bytes, so a four-byte write
    // through narrow would run into neighbour and change its 77.
    struct {
      VARIANT_BOOL narrow = VARIANT_TRUE;
      short neighbour = 77;
      BOOL wide = -1;
    } flags;
    COleVariant variant(5);
    long key = 13;
    // One output flag is offered in three shapes, and each must be written at its own width. The
    // key comes by reference, and the string "13" stands where a number is wanted, so conversion
    // of inputs is tried in the same call.
    for (const VARIANT& flag :
         {Reference(VT_BOOL, &flags.narrow), Reference(VT_I4, &flags.wide), Reference(VT_VARIANT, &variant)})
      EXPECT_EQ(Invoke(plugin, 7, {none, Reference(VT_I4, &key), digits, number, flag}), S_OK);
    EXPECT_EQ(flags.narrow, VARIANT_FALSE);
    EXPECT_EQ(flags.neighbour, 77);
    EXPECT_EQ(flags.wide, FALSE);
    EXPECT_FALSE(variant.To<bool>());

    // Starting at 99 shows that the index is really written. The word is argument 1 of five
    // counted from the front, which is 4 - 1 = 3 in the reversed array.
    UINT bad = 99;
    EXPECT_EQ(Invoke(plugin, 7, {none, word, number, number, Reference(VT_I4, &flags.wide)}, &bad),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(bad, 3u);
    // The second argument is an output. A plain number there has the wrong type, while a reference
    // of the right type that points nowhere gets the separate pointer error.
    EXPECT_EQ(Invoke(plugin, 1, {none, number}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Invoke(plugin, 1, {none, Reference(VT_I4, nullptr)}), E_POINTER);
    EXPECT_EQ(Invoke(plugin, 1, {none}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Invoke(plugin, 8, {}), DISP_E_MEMBERNOTFOUND);

    // Set to TRUE first, so that the FALSE below can only have come from the call.
    flags.wide = TRUE;
    EXPECT_EQ(Invoke(plugin, 1, {word, Reference(VT_I4, &flags.wide)}), S_OK);
    EXPECT_EQ(flags.wide, FALSE) << "anything but an object leaves the plug-in uninitialised";
    EXPECT_EQ(Invoke(plugin, 2, {none}), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(Invoke(Create(kEditorProgId), 1, {none, none}), E_POINTER);
  });
}

TEST_F(ControlsTest, TheTypeLibraryDescribesWhatTheControlsAnswer) {
  host.Run([] {
    // Each program ID is paired with the number of methods its type library must list, so adding
    // or removing a method means changing the number here.
    for (const auto& [progId, methods] : {std::pair(kPluginProgId, 8), {kBrowserProgId, 5}, {kEditorProgId, 1}}) {
      const auto control = Create(progId);
      ComPtr<ITypeInfo> info;
      ASSERT_EQ(control->GetTypeInfo(0, 0, info.Put()), S_OK) << progId;
      int count = 0;
      // GetFuncDesc fails at the first index past the end, which ends the loop and leaves count at
      // the number of methods.
      for (FUNCDESC* method; SUCCEEDED(info->GetFuncDesc(count, &method)); ++count) {
        UniqueBstr name;
        info->GetDocumentation(method->memid, Out(name), nullptr, nullptr, nullptr);
        wchar_t* names[] = {name.get()};
        DISPID id = 0;
        // The name from the library goes back through the control's own lookup. The two must
        // agree, or clients bound by name and by number would reach different methods.
        control->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        EXPECT_EQ(id, method->memid) << BstrToAnsi(name.get());
        // One argument too many, all of them empty: a method with two parameters gets three. The
        // count has to be refused before any method acts on such input.
        EXPECT_EQ(Invoke(control, id, std::vector<VARIANT>(method->cParams + 1)), DISP_E_BADPARAMCOUNT);
        // Each description obtained from the type information has to be handed back to it.
        info->ReleaseFuncDesc(method);
      }
      EXPECT_EQ(count, methods) << progId;
    }
  });
}

TEST_F(ControlsTest, TheBrowserLivesInTheSystemsContainerAgainAndAgain) {
  WriteMessage("news.tms");
  // The browser starts in the folder named by this setting, which is how the message written above
  // gets into its list.
  standin::WriteSetting("LastOpenFolder", folder.Path());
  using CreateControl = HRESULT WINAPI(LPCOLESTR, HWND, IStream*, IUnknown**, IUnknown**, REFIID, IUnknown*);
  const auto createControl = reinterpret_cast<CreateControl*>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibrary("atl.dll"), "AtlAxCreateControlEx")));
  // Without the function there is nothing to call, so the test stops here.
  ASSERT_TRUE(createControl);

  // The second round starts after the module was unloaded, so it also covers loading it afresh
  // into the same process.
  for (int round = 0; round < 2; ++round) {
    // A window belongs to the thread that creates it and can be destroyed only there, so creation
    // and DestroyWindow both run on the host's thread.
    const HWND window = host.Run([&] {
      const HWND made = CreateWindow("STATIC", "Container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500, nullptr,
                                     nullptr, nullptr, nullptr);
      // This reference ends with the lambda. From then on the container in the window keeps the
      // control alive, until the window is destroyed.
      ComPtr<IUnknown> control;
      createControl(ToWide(kBrowserProgId).c_str(), made, nullptr, nullptr, control.Put(), IID_NULL, nullptr);
      EXPECT_EQ(Invoke(Query<IDispatch>(control.Get()), 1, {COleVariant(host.Application())}), S_OK);
      MoveWindow(made, 0, 0, 900, 600, TRUE);
      return made;
    });
    // The tree is awaited first, and the list is then looked for under the tree's parent.
    const ui::ListView list(ui::WaitForClass(WC_LISTVIEW, GetParent(ui::WaitForClass(WC_TREEVIEW, window))));
    list.WaitForNames({"news.tms"});
    RECT client{}, filled{};
    // Client rectangles start at zero, so equal ones mean equal size: the control followed the
    // resize to 900 by 600.
    GetClientRect(window, &client);
    GetClientRect(ui::WaitForWindow("Quorvane", window), &filled);
    EXPECT_TRUE(EqualRect(&client, &filled));

    host.Run([window] { DestroyWindow(window); });
    // The host must be free of references before the module can go.
    EXPECT_EQ(host.References(), 0);
    EXPECT_TRUE(UnloadModule());
  }
}

TEST_F(ControlsTest, PropertyPagesOpenInTheSystemsSheet) {
  for (const char* progId : {kPluginProgId, kBrowserProgId}) {
    // Started rather than run, because the sheet is modal: DoVerb returns only after the test has
    // cancelled it below.
    host.Start(
        [progId] { Create<IOleObject>(progId)->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, nullptr, nullptr); });
    const HWND sheet = ui::WaitForClass("#32770");
    EXPECT_EQ(ui::Tabs(sheet), ui::Texts{"General"});
    ui::Screenshot("property_page", sheet);
    ui::Click(sheet, IDCANCEL);
    ui::WaitUntilIdle();
  }
}

TEST_F(ControlsTest, TheScriptSiteServesARealEngine) {
  const HWND frame = OpenBrowser();
  // Started rather than run, since the faulty script brings up a message box that the test has to
  // answer while this code is still going on.
  host.Start([this, frame] {
    const auto engine = Create<IActiveScript>("VBScript");
    const auto parser = Query<IActiveScriptParse>(engine.Get());
    // The browser control itself is the script site. The engine gets it before InitNew and before
    // any text.
    engine->SetScriptSite(Query<IActiveScriptSite>(host.ControlIn(frame).Get()).Get());
    parser->InitNew();
    engine->AddNamedItem(L"tamso", SCRIPTITEM_ISVISIBLE);
    // In the started state the engine runs text as soon as it is parsed.
    engine->SetScriptState(SCRIPTSTATE_STARTED);
    // The first text reaches the host through the named item; the second is a syntax error for the
    // site to report.
    for (const wchar_t* text : {L"tamso.RegisterObject \"Scripted\"", L"a = )"})
      parser->ParseScriptText(text, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
    engine->Close();
  });
  // Positions count from zero: in "a = )" the bracket has four characters before it, hence Char:4
  // on Line:0.
  EXPECT_THAT(ui::AnswerMessageBox(),
              testing::AllOf(testing::HasSubstr("File:'File'  Line:0  Char:4\n"), testing::HasSubstr("\n---v\n")));
  ui::WaitUntilIdle();
  EXPECT_EQ(host.Calls(R"(Application.RegisterObject("Scripted"))").size(), 1u);
}

struct ThreadsAndWindows {
  int threads = 0;
  int windows = 0;
  // Both counts must be no greater. With {3, 5} and {4, 4} neither is <= the other, so a gain in
  // one can't hide a rise in the other.
  bool operator<=(const ThreadsAndWindows& other) const { return threads <= other.threads && windows <= other.windows; }
};

// Of this process: the host's and the system's among them.
ThreadsAndWindows CountThreadsAndWindows() {
  int windows = 0;
  const DWORD self = GetCurrentProcessId();
  // Windows of other processes are searched too, since a child can belong to another process than
  // its parent. The lambda calls itself by name, which is why it is held in a std::function.
  const std::function<void(HWND)> count = [&](HWND parent) {
    for (HWND child = nullptr; (child = FindWindowEx(parent, child, nullptr, nullptr));) {
      DWORD process = 0;
      GetWindowThreadProcessId(child, &process);
      windows += process == self;
      count(child);
    }
  };
  count(nullptr);
  // Message-only windows don't appear under the desktop and need a search of their own.
  count(HWND_MESSAGE);
  return {CurrentProcessLoad().threads, windows};
}

// A client may let go of the browser without closing it, as a script does.
TEST_F(ControlsTest, ABrowserThatIsLetGoOfUnclosedEndsAsAClosedOneDoes) {
  standin::WriteSetting("MakeThumbnailsOnMsgSave", 1);
  LoadPlugin();
  host.Show(standin::TitleScene("Saved"));
  // The system keeps some threads of its own once a first browser has been shown.
  OpenBrowser();
  CloseBrowser();
  const ThreadsAndWindows before = CountThreadsAndWindows();

  // Ten rounds make a leak of even one thread or window per browser stand well clear of the count
  // taken before.
  for (int round = 0; round < 10; ++round) {
    // The only reference goes at the end of the lambda, on the host's thread, and no closing call
    // comes before it.
    host.Run([this] {
      const auto browser = Create(kBrowserProgId);
      EXPECT_EQ(Invoke(browser, 1, {COleVariant(host.Application())}), S_OK);
    });
  }
  host.SaveAs(folder / "saved.tms");
  EXPECT_THAT(ReadMessageThumbnails(folder / "saved.tms").jpegs, testing::IsEmpty())
      << "a browser that is gone takes no events";
  // Threads may finish a little later, so this waits. The count may also fall below the earlier
  // one, hence <= and not equality.
  ui::Await("the browsers' threads and windows to go", [&] { return CountThreadsAndWindows() <= before; });
}

}  // namespace
