/*
 * Views join their document's list when constructed and leave it when destroyed, and a hint walks
 * that list in order.
 */
#include "framework/document.h"

namespace {

WindowOptions ViewOptions(const char* className, DWORD style) {
  return {
      .className = className, .style = style | WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP, .exStyle = WS_EX_CLIENTEDGE};
}

}  // namespace

void CDocument::UpdateAllViews(const CView* sender, int hint, const CObject& details) {
  // This walks the live list, so OnUpdate must neither construct nor destroy a view of this
  // document.
  for (CView* const view : m_views) {
    // A null sender matches no view, so then each one with a window is told.
    if (view != sender && view->Window().Handle()) view->OnUpdate(hint, details);
  }
}

CView::CView(CDocument& document) : m_owner(document) { m_owner.m_views.push_back(this); }

CView::~CView() { std::erase(m_owner.m_views, this); }

void CView::OnUpdate(int, const CObject&) { Window().Invalidate(); }

bool CListView::CreateView(const CWnd& parent, DWORD style) {
  return Create(parent.Handle(), ViewOptions(WC_LISTVIEW, style));
}

bool CTreeView::CreateView(const CWnd& parent, DWORD style) {
  return Create(parent.Handle(), ViewOptions(WC_TREEVIEW, style));
}
