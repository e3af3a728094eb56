/*
 * Converts between a TContactTable of Windows-1251 cells and the grid's items, both ways through
 * ToCp1251 and FromCp1251. The delegate opens each cell editor, makes the grid filter its keys and
 * records it in Editor, so that Table can commit an open editor's text before reading the cells.
 * SetTable puts the header row and the cells in place, then widens each column to its header. The
 * grid's row count is set once, from the kind's empty table.
 */
#include "settings/TContactGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <algorithm>

#include "widgets/Cp1251.h"

// Opens the grid's cell editors: the grid watches their keys, and a cell
// takes only the first line of what was typed or pasted.
class TContactCellDelegate : public QStyledItemDelegate {
 public:
  explicit TContactCellDelegate(TContactGrid& grid) : QStyledItemDelegate(&grid), Grid(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Key presses in an open cell reach the grid's eventFilter, so typing in a cell also emits
    // KeyDown.
    editor->installEventFilter(&Grid);
    // Recorded so that Table can commit text still being typed.
    Grid.Editor = editor;
    return editor;
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) return QStyledItemDelegate::setModelData(editor, model, index);
    QString text = line->text();
    // "abc\ndef" is stored as "abc"; a text with no line break or character 0 is stored whole.
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n\\x{0}]")));
    if (end >= 0) text.truncate(end);
    model->setData(index, text, Qt::EditRole);
  }

 private:
  TContactGrid& Grid;
};

TContactGrid::TContactGrid(TContactTableKind Kind, QWidget* Parent) : QTableWidget(Parent) {
  const TContactTable empty = TContactTable::Empty(Kind);
  // Table row 0 is the header row, so an empty table of N rows gives a grid of N-1 rows.
  setRowCount(static_cast<int>(empty.Cells.size()) - 1);
  setItemDelegate(new TContactCellDelegate(*this));
  setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
  setSelectionMode(SingleSelection);
  horizontalHeader()->setStretchLastSection(true);
  // Keys pressed on the grid itself, not only in its cell editors, emit KeyDown.
  installEventFilter(this);
  SetTable(empty);
}

bool TContactGrid::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) emit KeyDown();
  return QTableWidget::eventFilter(Watched, Event);
}

TContactTable TContactGrid::Table() {
  // Without this, a cell still being edited would be read with its old text.
  if (Editor != nullptr) commitData(Editor);
  TContactTable table;
  table.ColumnCount = static_cast<std::size_t>(columnCount());
  // One row more than the grid: row 0 holds the headers, and a cell without an item stays an empty
  // string.
  table.Cells.assign(static_cast<std::size_t>(rowCount()) + 1,
                     std::vector<std::string>(table.ColumnCount));
  for (int column = 0; column < columnCount(); ++column) {
    const auto c = static_cast<std::size_t>(column);
    if (const QTableWidgetItem* header = horizontalHeaderItem(column))
      table.Cells[0][c] = ToCp1251(header->text());
    for (int row = 0; row < rowCount(); ++row)
      if (const QTableWidgetItem* cell = item(row, column))
        table.Cells[static_cast<std::size_t>(row) + 1][c] = ToCp1251(cell->text());
  }
  return table;
}

void TContactGrid::SetTable(const TContactTable& Table) {
  const int columns = static_cast<int>(Table.ColumnCount);
  setColumnCount(columns);
  for (int column = 0; column < columns; ++column) {
    const std::string& header = Table.Cell(0, static_cast<std::size_t>(column));
    setHorizontalHeaderItem(column, new QTableWidgetItem(FromCp1251(header)));
    // Rows are taken up to the grid's own row count, which SetTable never changes.
    for (int row = 0; row < rowCount(); ++row)
      SetCell(row, column,
              Table.Cell(static_cast<std::size_t>(row) + 1, static_cast<std::size_t>(column)));
  }
  FitColumnsToHeaders();
}

// A column is at least as wide as its header's text ("CallSign iD Word"),
// which the default column width cuts.
void TContactGrid::FitColumnsToHeaders() {
  QHeaderView* header = horizontalHeader();
  for (int column = 0; column < columnCount(); ++column)
    header->resizeSection(column,
                          std::max(header->sectionSize(column), header->sectionSizeHint(column)));
}

void TContactGrid::SetCell(int Row, int Column, const std::string& Text) {
  if (QTableWidgetItem* cell = item(Row, Column)) {
    cell->setText(FromCp1251(Text));
  } else if (!Text.empty()) {
    setItem(Row, Column, new QTableWidgetItem(FromCp1251(Text)));
  }
}
