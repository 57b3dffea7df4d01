#include "browser/dialogs/show_fonts.h"

#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"
#include "resources/resource.h"

CShowFonts::CShowFonts(const CWnd& parent, const OrrelanFontIndices& fonts, std::string machineFolder)
    : CDialog(IDD_SHOW_FONTS, parent), m_fonts(fonts), m_machineFolder(std::move(machineFolder)) {}

void CShowFonts::OnInitDialog() {
  m_list.Attach(Item(IDC_FONT_LIST));
  m_list.EnableFullRowSelect();
  m_list.AppendColumn("Index", 50);
  m_list.AppendColumn("Font", 50);
  m_list.AppendColumn("Avail", 40);
  for (int slot = 1; const int font : m_fonts) {
    const std::string name = font == kNoOrrelanFont ? "-----" : Format(".%04d", font);
    m_list.AppendItem({std::to_string(slot++), name, PathExists(JoinPath(m_machineFolder, name)) ? "X" : ""});
  }
}
