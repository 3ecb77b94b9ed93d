// The drawing window (TForm2): the picture in a scroll box and, in a panel on its left, every control that
// changes how the model is seen. A tool window that only closes with the program.
#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QToolButton;
class PictureWidget;
class TForm1;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    // The creation sequence: bitmap, command-line file, placement, first drawing.
    TForm2(TForm1* mainWindow, const QStringList& arguments);

    int PanelWidth() const;
    void RepaintPicture();
    void ResetHistoryButton();
    // The program is ending: the window may close now.
    void AllowClose() { closeAllowed_ = true; }

    void ApplyViewAngles(float longitude, float latitude, float roll);
    void ViewBarsChanged();

    // Handlers of the controls.
    void StandardViewClick(int view);  // a StandardView
    void RadioGroup1Click(int item);
    void CheckBox2Click();
    void CheckBox1Click();
    void PanClick(int dx, int dy);
    void Button7Click();
    void ZoomClick(bool in);
    void Button8Click();
    // The fit of the side-by-side arrangement: the part fills the picture's visible area.
    void FitToVisiblePicture();
    void BitBtn3Click();
    void SpeedButton4Click();
    void ScrollBar6Change();

    QToolButton* SpeedButton5;       // "Dessin 1 vue"
    QToolButton* SpeedButton1;       // "1 vue coupée"
    QToolButton* SpeedButton2;       // "3 vues"
    QToolButton* SpeedButton3;       // "coupées"
    QToolButton* SpeedButton7;       // left triangle: history back
    QToolButton* SpeedButton9;       // "Historique", then the step shown
    QToolButton* SpeedButton8;       // right triangle: history forward
    QScrollBar* ScrollBar1;          // longitude bar, "Latitude" written under it
    QScrollBar* ScrollBar2;          // latitude bar, "Longitude" beside its top
    QScrollBar* ScrollBar3;          // roll bar, "Roulis" beside its top
    QGroupBox* RadioGroup1;          // "Visualisation", the eight display modes
    QButtonGroup* RadioGroup1Items;  // its items "Contour" .. "Filaire"
    QPushButton* Button5;            // "Dessous"
    QPushButton* Button3;            // "Droite"
    QPushButton* Button1;            // "Face"
    QPushButton* Button2;            // "Gauche"
    QPushButton* Button6;            // "Dessus"
    QPushButton* Button4;            // "Derriere"
    QCheckBox* CheckBox2;            // "Repère"
    QToolButton* SpeedButton4;       // "Planche animation"
    QScrollBar* ScrollBar6;          // the animation slider, no caption
    QToolButton* BitBtn8;            // left arrow: pan
    QToolButton* BitBtn6;            // up arrow: pan
    QToolButton* BitBtn2;            // down arrow: pan
    QToolButton* BitBtn7;            // right arrow: pan
    QPushButton* Button7;            // "Loupe"
    QToolButton* BitBtn5;            // "-"
    QToolButton* BitBtn4;            // "+"
    QPushButton* Button8;            // "Ajuster image"
    QPushButton* BitBtn3;            // "écran"
    QLabel* Label4;                  // "K", then "K= 0.5"
    QCheckBox* CheckBox1;            // "Cavalière"
    QScrollBar* ScrollBar5;          // cavalier K bar
    QScrollBar* ScrollBar4;          // cavalier alpha bar
    QLabel* Label5;                  // "Alpha", then "Alpha=45°"
    QScrollArea* ScrollBox1;         // the scroll box around the picture
    PictureWidget* Image1;           // the picture

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildPanel();
    void ConnectControls();

    TForm1* mainWindow_;
    QWidget* panel_ = nullptr;
    bool angleSyncGuard_ = false;
    bool closeAllowed_ = false;
};
