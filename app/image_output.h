// Image output of the "&Fichier" menu: the drawing bitmap to the clipboard, to a JPEG file, to the default
// printer at its screen size, and to the paint program through a temporary bitmap file.
#pragma once

#include <QImage>
#include <QString>
#include <string>

class QPrinter;
class TForm1;

// The drawing bitmap as the picture shows it (RGB565), sharing its pixels.
QImage PictureImage();

void Pressepapier1Click();
void Sauverlimage1Click(TForm1& form);
void Imprimer1Click(TForm1& form);
void MsPaint1Click(TForm1& form);

// Draws the bitmap on one page at its screen size; false with the reason when the printer refuses.
bool PrintPicture(QPrinter* printer, QString* error);
// "temporaire.bmp" in the user's private temporary folder; empty, with the reason in *error, when there is
// no such folder.
QString TemporaryBitmapPath(std::string* error = nullptr);
// Writes the bitmap there, refusing a symbolic link or another user's file and making a read-only one
// writable first.
bool WriteTemporaryBitmap(const QString& path, QString* error);
