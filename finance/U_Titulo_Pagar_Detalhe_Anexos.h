#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Titulo_Pagar_Detalhe;

namespace U_Titulo_Pagar_Detalhe_Anexos {

// The file-name part of a stored name (either separator); refused when it leaves none, "." or "..".
std::string NomeSemPasta(const std::string& NomeArquivo);
// Writes the bytes under the name into a folder of its own in the temporary folder; its path.
std::string CopiaTemporaria(const std::string& NomeArquivo, const std::string& Bytes);
// Reads the stored file of a key of the table and opens its temporary copy with the desktop's program.
void AbreAnexo(const char* Tabela, const char* Chave, const platform::text::Variant& Id);

}

// "Título Pagar Detalhe Anexos": one attachment of the payable record form.
class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
public:
    TF_Titulo_Pagar_Detalhe_Anexos(platform::ui::Component* AOwner, TF_Titulo_Pagar_Detalhe& ATitulo);
    ~TF_Titulo_Pagar_Detalhe_Anexos() override;

    TF_Titulo_Pagar_Detalhe& Titulo;
    // The full path of the file chosen in this showing; empty when none.
    std::string arquivoAnexado;

    platform::ui::DBEdit* DBEdit1;
    platform::ui::SpeedButton* b_arquivo;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::OpenDialog* OpenDialog1;

    void FormShow(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void b_arquivoClick(platform::ui::Component* Sender);
};

extern platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Anexos> F_Titulo_Pagar_Detalhe_Anexos;
