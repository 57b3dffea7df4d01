/*
 * Loads the properties of a message and shows them as a tree of three levels: containers, their
 * sets, and the properties with their values. The dialog opens with an empty tree, which a posted
 * call then fills. On resizing, the tree takes up the change, because the space around it is
 * measured once at the start and kept.
 */
#include "browser/dialogs/custom_property_dialog.h"

#include "framework/text.h"
#include "media/tags/custom_properties.h"
#include "resources/resource.h"

namespace {

constexpr int kTemplateElementType = 30;

std::string ContainerText(const CPropertyContainer& container) {
  // A name of nothing but blanks counts as none, and the container's type stands in for it.
  if (std::string name = Trim(container.name); !name.empty()) return name;
  return container.type == kTemplateElementType ? "Template Element" : Format("Type = %d\n", container.type);
}

std::string ValueText(const ArchiveVariant& value) {
  switch (value.type) {
    case ArchiveVariant::kLong: return Format("%d", value.AsLong());
    case ArchiveVariant::kDouble: return Format("%f", value.AsDouble());
    case ArchiveVariant::kText: return value.AsAnsi();
    // A value of another type still gets its row, with the type's number in place of the value.
    default: return Format("%d Type", value.type);
  }
}

void AppendContainer(CTreeCtrl& tree, const CPropertyContainer& container) {
  const HTREEITEM root = tree.AppendItem(nullptr, ContainerText(container));
  for (const auto& [setName, set] : container) {
    const HTREEITEM parent = tree.AppendItem(root, setName);
    for (const auto& [name, property] : *set) tree.AppendItem(parent, name + " = " + ValueText(property->value));
  }
}

}  // namespace

CCustomPropertyDialog::CCustomPropertyDialog(const CWnd& parent, std::string path)
    : CDialog(IDD_CUSTOM_PROPERTIES, parent), m_path(std::move(path)) {
  BindMessage(WM_SIZE, &CCustomPropertyDialog::OnSize);
}

void CCustomPropertyDialog::OnInitDialog() {
  m_tree.Attach(Item(IDC_PROPERTY_TREE));
  const RECT client = ClientRect(), tree = ItemRect(IDC_PROPERTY_TREE);
  // A client width of 400 and a tree width of 380 give 20, which OnSize takes off each new width.
  m_margins = {Width(client) - Width(tree), Height(client) - Height(tree)};
  // As a handler of its own, so that a damaged archive is reported without cancelling the dialog.
  PostCall([this] { FillTree(); });
}

void CCustomPropertyDialog::OnSize(SIZE client) {
  Default();
  // A client area smaller than the margins would give a negative size, so the size stops at zero.
  m_tree.Resize({std::max(client.cx - m_margins.cx, 0L), std::max(client.cy - m_margins.cy, 0L)});
}

void CCustomPropertyDialog::FillTree() {
  CPropertyManager manager;
  // An empty tree would say that the message has no properties.
  if (!manager.LoadFromMessageFile(m_path)) {
    ShowMessage("Cannot access file");
    return;
  }
  const RedrawLock lock(m_tree);
  for (const auto& container : manager) AppendContainer(m_tree, *container.value);
}
