// The dialogs that show what the first selected message carries.
#include "browser/dialogs/custom_property_dialog.h"
#include "browser/dialogs/message_info_dialog.h"
#include "browser/dialogs/show_fonts.h"
#include "browser/list/message_view.h"
#include "framework/file.h"
#include "media/imaging/orrelan_files.h"
#include "media/util/file_names.h"

void CQuorvaneView::OnMessageInfo() {
  if (const auto path = FirstSelectedPath()) CMessageInfoDialog(*this, *path, Document().Host()).DoModal();
}

void CQuorvaneView::OnCustomProperties() {
  if (const auto path = FirstSelectedPath(); path && PathExists(*path))
    CCustomPropertyDialog(*this, *path).DoModal();
  else
    ShowMessage("Cannot access file");
}

void CQuorvaneView::OnShowFonts() {
  const auto path = FirstSelectedPath();
  if (!path || IsTamsoMessageFile(*path)) return;
  if (const auto fonts = ReadOrrelanFontIndices(*path))
    CShowFonts(*this, *fonts, FolderBeside(*path, "Machine")).DoModal();
}
