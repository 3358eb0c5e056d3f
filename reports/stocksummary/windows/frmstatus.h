#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QMovie;
class QProgressBar;

namespace Dovrak::StockSummary {

// The wait window of a long report run: borderless, centred, 400 × 80 pixels, with the text box
// Text1 ("正在进行操作,请稍候...") and the program's animation. The animation is an animated image
// (GIF) that Qt can play: the file the caller names, or an image of the same name beside it; without
// one the window shows an indeterminate progress bar, so a missing animation never stops a run. The
// user cannot close or move it; its caller closes it when the work ends, successful or not.
//
//   frmstatus status(moduleState().animationPath);
//   status.show();
//   status.paintNow();
//   … status.setText(u"正在生成报表..."_s); status.paintNow(); …
class frmstatus : public QDialog
{
    Q_OBJECT
public:
    explicit frmstatus(const QString &animationPath, QWidget *parent = nullptr);
    ~frmstatus() override;

    void setText(const QString &text);
    QString text() const;

    // Lets pending window events run once, so that the window paints and the animation moves on.
    void paintNow();

    bool playsAnimation() const { return m_movie != nullptr; }
    QLineEdit *textBox() const { return m_text1; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *m_text1 = nullptr;
    QLabel *m_animation = nullptr;
    QMovie *m_movie = nullptr;
    QProgressBar *m_bar = nullptr;
};

} // namespace Dovrak::StockSummary
