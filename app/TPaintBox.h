#pragma once

// A plain drawing surface whose painting, resizing and double click are
// handed to the owner, as the window's paint boxes (waterfall, ruler,
// vector display) are drawn by handlers of the main window's collaborators.

#include <QWidget>
#include <functional>

class TPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TPaintBox(QWidget* parent = nullptr);

  std::function<void(QPainter&)> OnPaint;
  std::function<void()> OnResize;
  std::function<void()> OnDblClick;

  void SetColor(const QColor& background);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
