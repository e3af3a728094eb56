#pragma once

// One table of the contact-list window as an editable grid of Windows-1251
// cells. Row 0 of the table, its fixed header row, is shown as the column
// headers; rows 1 and up are the grid's rows 0 and up. The grid holds the
// cells while the window lives: the window takes them out as a
// TContactTable to save them and puts a loaded table back.
//
// Every key pressed in the grid or in a cell's editor is reported
// (KeyDown): the contact list marks a table as edited by it. A cell edits on
// one line, as the table's cells are single lines: text pasted into a cell
// keeps only what comes before its first line break or character 0, which
// the file could not hold.

#include <QPointer>
#include <QTableWidget>

#include "settings/contacts/ContactTable.h"

class TContactGrid : public QTableWidget {
  Q_OBJECT

 public:
  TContactGrid(TContactTableKind Kind, QWidget* Parent = nullptr);

  // The cells as they stand, an open cell editor's text included.
  TContactTable Table();
  void SetTable(const TContactTable& Table);

 signals:
  void KeyDown();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  friend class TContactCellDelegate;
  void SetCell(int Row, int Column, const std::string& Text);
  void FitColumnsToHeaders();

  QPointer<QWidget> Editor;  // the cell editor last opened
};
