#pragma once

// The host's opening of the forms its print exports read, before it calls one of them.
namespace U_ImpressaoHospedeiro {

// Opens the invoiced-notes window on the manifest of the first note, for its company, selects
// the notes in its grid and does what the window's note (or duplicata) print command does before
// it calls the layout. Gives the address of the variable holding the window, to be passed to the
// export; null when the print does not go on (the first number was not confirmed). A note that is
// not found, or is of another manifest, is refused.
void* AbreNotasFaturadas(const double* Sequenciais, int Quantas, bool Duplicatas);
// Frees the window and gives the billing console its binding back.
void FechaNotasFaturadas();

// Opens the slip dialog on the manifest of the first note, as the invoiced-notes window opens it,
// selects the notes, types the first slip number when it is not negative, and does what the
// dialog's print button does before it calls the bank's export, for the one bank of the notes'
// titles. Gives the address of the dialog's slip query variable, and in `Impressora` that of its
// press, to be passed to the export. A note with no open slip title in the dialog is refused.
void* AbreBoletos(const double* Sequenciais, int Quantas, double PrimeiroBoleto, void** Impressora);
// Frees the slip dialog.
void FechaBoletos();

// Opens the certificate parameter form on the note with its defaults, chooses the kind, prepares
// the press for the layout of that export name and opens its job. Gives the address of the form's
// global variable, to be passed to the export.
void* AbreCertificado(double Sequencial, bool Guia, const char* Layout);
// Closes the form's job (printing it when `Conclui`, else discarding it) and frees the form.
void FechaCertificado(bool Conclui);

}
