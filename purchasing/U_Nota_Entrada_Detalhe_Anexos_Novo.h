#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_Nota_Entrada_Detalhe_Anexos_Novo {

inline constexpr const char* kArquivoObrigatorio =
    "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.";
inline constexpr const char* kDescricaoObrigatoria =
    "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.";

// The bytes of the file; a file that cannot be read raises an error naming it.
std::string LeArquivo(const std::string& Caminho);

}

// "Detalhes Anexos": one file of the invoice, a row of the header's attachment list.
class TF_Nota_Entrada_Detalhe_Anexos_Novo : public TF_DetailGrid5 {
public:
    TF_Nota_Entrada_Detalhe_Anexos_Novo(platform::ui::Component* AOwner, platform::db::DataSource& Anexos);
    ~TF_Nota_Entrada_Detalhe_Anexos_Novo() override;

    platform::ui::DBEdit* edtArquivo;
    platform::ui::SpeedButton* B_Anexo;
    platform::ui::DBMemo* memoDescricao;
    platform::ui::OpenDialog* OpenDialog1;
    // The full path of the file chosen in this show; empty when none was.
    std::string arquivoAnexado;

    void FormShow(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void B_AnexoClick(platform::ui::Component* Sender);
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Detalhe_Anexos_Novo> F_Nota_Entrada_Detalhe_Anexos_Novo;
