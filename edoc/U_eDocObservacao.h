#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"

class TF_eDoc;

// "Observações": the free text of the console's first selected document, written to every
// selected document of its kind.
class TF_eDocObservacao : public TF_DetailGrid5 {
public:
    TF_eDocObservacao(platform::ui::Component* AOwner, TF_eDoc& Console, std::string AName = "F_eDocObservacao");

    platform::ui::DBMemo* DBMemo1;

    void FormShow(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void gravaObservacoes();
    void gravarObservacaoSaida(platform::db::Query& Selecao);
    void gravarObservacaoEntrada(platform::db::Query& Selecao);
    void gravarObservacaoCTe(platform::db::Query& Selecao);
    void gravarObservacaoMDFe(platform::db::Query& Selecao);

private:
    // One transaction over the selection: the statement sets the text of the document whose id
    // (:id) is the selection's field Campo.
    void gravarObservacao(platform::db::Query& Selecao, const char* Atualizacao, const char* Campo = "ID_NOTA_FISCAL");
    // The console's selection of the documents of the observations' kind.
    platform::db::Query& selecaoDoTipo();

    TF_eDoc& console_;
};

extern platform::ui::ComponentRef<TF_eDocObservacao> F_eDocObservacao;
