// Views that share a document tell each other of changes through it.
#pragma once

#include <vector>

#include "framework/controls.h"

// The base of what travels with a hint.
class CObject {
 public:
  virtual ~CObject() = default;
};

class CView;

// Outlives its views.
class CDocument {
 public:
  virtual ~CDocument() = default;

  // In the order of their construction.
  const std::vector<CView*>& Views() const { return m_views; }
  // Every view but the sender gets the hint, the hidden ones too.
  void UpdateAllViews(const CView* sender, int hint, const CObject& details);

 private:
  friend class CView;
  std::vector<CView*> m_views;
};

class CView {
 public:
  explicit CView(CDocument& document);
  CView(const CView&) = delete;
  virtual ~CView();

  virtual CWnd& Window() = 0;
  // Called once, when all the views of the frame exist.
  virtual void OnInitialUpdate() {}
  // Repaints, unless overridden.
  virtual void OnUpdate(int hint, const CObject& details);

 private:
  CDocument& m_owner;
};

class CListView : public CListCtrl, public CView {
 public:
  using CView::CView;
  CWnd& Window() override { return *this; }

 protected:
  // The style holds the list's own bits, and WS_VISIBLE where wanted.
  bool CreateView(const CWnd& parent, DWORD style);
};

class CTreeView : public CTreeCtrl, public CView {
 public:
  using CView::CView;
  CWnd& Window() override { return *this; }

 protected:
  bool CreateView(const CWnd& parent, DWORD style);
};
