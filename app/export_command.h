// "Exporter le solide (STL, 3MF)..." of the "Fichier" menu: the script is run once, its solid is computed on
// a worker thread behind a progress dialog that can cancel it, and written as STL, 3MF or OFF.
#pragma once

class TForm1;

void ExporterLeSolideClick(TForm1& form);
