// What other tests rely on in the stand-in host, without the module.
#include "framework/error.h"
#include "tests/support/operator/module_test.h"

using namespace standin;
using testing::ElementsAre;
using V = COleVariant;

namespace {

// Reads a property as a late-bound client does, name to number to value, and throws if either step
// fails. The name is taken by value because the lookup wants a writable string.
V Get(const V& object, std::wstring name) {
  LPOLESTR names[] = {name.data()};
  DISPID id;
  DISPPARAMS none{};
  V result;
  ThrowIfFailed(object.pdispVal->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
  ThrowIfFailed(object.pdispVal->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr));
  return result;
}

// The fold keeps the arguments in the order written. Their C++ types decide the variant types, so
// an int and a short reach the host as different things.
template <class... Values>
V Call(const V& object, const char* name, Values... values) {
  std::vector<V> arguments;
  (arguments.emplace_back(values), ...);
  return CallMethod(object.pdispVal, name, std::move(arguments));
}

// The address is that of a pointer to the text, not of the text itself. It travels in a 32-bit
// long and is widened with its sign, so it must lie below 2 GB.
const char* TextAt(long address) { return *reinterpret_cast<const char**>(static_cast<intptr_t>(address)); }

class HostTest : public testing::Test {
 protected:
  V CanvasScene() { return Get(Get(app, L"ActiveCanvas"), L"Scene"); }

  ScratchFolder folder;
  Host host;
  // Declared after the host, so this reference is released before the host goes.
  V app{host.Application()};
};

TEST_F(HostTest, LogsCountsRefusesAndFails) {
  SaveMessage(folder / "a.tms", TitleScene("A", 30));
  // Extra bytes after the message must not keep it from opening below.
  folder.Run("echo appended >>a.tms");
  // With no message open the property succeeds and gives a null object.
  EXPECT_EQ(Get(app, L"ActiveCanvas").pdispVal, nullptr);
  Call(app, "Open", folder / "a.tms");
  const V canvas = Get(app, L"ActiveCanvas");
  // One reference is app, the other canvas; temporaries have been released by now.
  EXPECT_EQ(host.References(), 2);
  const Picture first = host.CanvasPicture();
  Call(canvas, "SetFrame", 15);
  EXPECT_FALSE(host.CanvasPicture() == first);
  EXPECT_THAT(host.Calls("Canvas."), ElementsAre("Canvas.SetFrame(15)"));

  // SetFrame takes an int. A short is refused and also noted as a violation, so a caller that
  // ignores the error still gets caught.
  EXPECT_THROW(Call(canvas, "SetFrame", short{1}), COleException);
  EXPECT_EQ(host.Violations().size(), 1u);
  // A failing member exists but returns an error, while a missing one can't be used at all. Both
  // reach the caller as exceptions.
  host.MakeFailing("Canvas.Update");
  EXPECT_THROW(Call(canvas, "Update"), COleException);
  host.MakeMissing("Canvas.Scene");
  EXPECT_THROW(CanvasScene(), COleException);
  EXPECT_THROW(Call(app, "Open", folder.Write("bad.tms", "nonsense")), COleException);
}

TEST_F(HostTest, PicturesAgreeWithImageMagick) {
  // Four pixels, two by two. Red, green and blue each stand alone, and the fourth has different
  // values in its channels, so swapped channels or rows would show.
  const Bytes rgba = Hex("FF0000FF 00FF00FF 0000FFFF 102030FF");
  const V image = Call(app, "Image");
  Call(image, "FromRGBA", ByteSpan(rgba), 2, 2, V());
  // The scene used in the loop exists only while a message is shown.
  host.Show({});
  for (const std::string name : {"a.TGA", "a.BMP", "a.TIFF"}) {
    // The text from position 2 on is the format, "TGA" for "a.TGA".
    EXPECT_TRUE(Call(image, "Save", folder / name, "format=" + name.substr(2)).boolVal);
    EXPECT_EQ(folder.Run("convert " + name + " -auto-orient -depth 8 rgba:-"), AsText(rgba)) << name;
    Call(CanvasScene(), "ImportFile", short{8}, folder / name);
    EXPECT_EQ(host.StageOf()->scene.background.ToBytes("RGBA"), rgba) << name;
  }
  Call(Get(Get(CanvasScene(), L"Background"), L"Image"), "Save", folder / "t.jpg", R"(scale="100x75" align="4")");
  EXPECT_EQ(folder.Run("identify -format '%m %wx%h' t.jpg"), "JPEG 100x75");

  V address, width, height;
  Call(image, "GetImageData", &address, &width, &height);
  // The first pixel is FF 00 00 FF, which reads as the same number in either byte order.
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(static_cast<intptr_t>(address.lVal)), 0xFF0000FF);
}

TEST_F(HostTest, ExportsAndReadsMachineMessages) {
  host.Show({.description = "Export", .fonts = {0x0102}});
  const auto length = static_cast<int32_t>(folder.Path().size());
  // Three 32-bit values come before the characters, so the text begins at byte 12. The message
  // gets the address of a pointer to it, as the ampersand on characters shows.
  const Bytes text = ByteWriter()
                         .Little<int32_t>(-1)
                         .Little<int32_t>(length)
                         .Little<int32_t>(length)
                         .ZeroTerminated(folder.Path())
                         .Take();
  const uint8_t* const characters = &text[12];
  ui::Ask(host.MessageWindow(), WM_USER + 144, 7, &characters);
  // The 7 sent with the message names the file .0007. The font 0x0102 appears at byte 172 as 01
  // 02, high byte first.
  EXPECT_EQ(folder.Run("od -An -tx1 -N4 .0007; od -An -tx1 -j172 -N4 .0007"), " 00 00 02 be\n 01 02 ff ff\n");
  // Closed before reading back, so the description can only come from the file.
  host.CloseMessage();
  EXPECT_TRUE(Call(app, "ReadOrrelan", folder / ".0007", V()).boolVal);
  EXPECT_EQ(host.StageOf()->scene.description, "Export");
  EXPECT_THAT(host.Violations(), ElementsAre());
}

// Takes any drag and notes the path from each drop. The effect is left as the source offers it.
class MessageTarget final : public ComObject<IDropTarget> {
 public:
  STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  STDMETHODIMP DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
  STDMETHODIMP DragLeave() override { return S_OK; }
  STDMETHODIMP Drop(IDataObject* data, DWORD, POINTL, DWORD*) override {
    FORMATETC format{static_cast<CLIPFORMAT>(RegisterClipboardFormat("TamsoMessage")), nullptr, DVASPECT_CONTENT, -1,
                     TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (SUCCEEDED(data->GetData(&format, &medium)))
      paths.push_back(TextAt(*static_cast<long*>(GlobalLock(medium.hGlobal)) + 44));
    // This also runs when GetData failed: the medium is still all zero then, and there is nothing
    // to release.
    ReleaseStgMedium(&medium);
    return S_OK;
  }

  ui::Texts paths;
};

TEST_F(HostTest, DragsReachADropTarget) {
  const auto target = MakeCom<MessageTarget>();
  // Registration has to happen on the thread that owns the window, as does its removal at the end.
  host.Run([&] { RegisterDragDrop(host.Handle(), target.Get()); });
  const POINT desk = ui::OnScreen(host.Handle(), {100, 100});
  // OLE looks for the target under the mouse pointer, so the pointer has to be over the desk
  // before the drag starts.
  ui::MoveMouse(desk);
  EXPECT_EQ(host.Drag({{DragKind::kMessage, "first.tms"}}), DWORD{DROPEFFECT_COPY});
  host.Show({}, "second.tms");
  // The first drag was started by a call, this one by the mouse from the message window. Both must
  // deliver their path.
  ui::DragMouse(ui::OnScreen(host.MessageWindow(), {100, 100}), desk);
  ui::WaitUntilIdle();
  EXPECT_THAT(target->paths, ElementsAre("first.tms", "second.tms"));
  host.Run([&] { RevokeDragDrop(host.Handle()); });
}

}  // namespace
