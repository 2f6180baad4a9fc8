/*
 * Builds a dialog in code that shows one receivable title as pairs of caption and data-bound text.
 * A table pairs each caption with a column, and one loop turns it into two columns of controls.
 * The controls read from the data source the caller passes in, so that source must stay alive as
 * long as the form.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.h"

#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(
    Component* AOwner, platform::db::DataSource& Fonte, std::string AName)
    : TF_Consult_Form5(AOwner, std::move(AName))
{
    Caption = "Detalhes Título Receber";
    Width = 620;
    Height = 520;
    Position = FormPosition::ScreenCenter;
    // The inherited search, detail, print and chart buttons are hidden because the form only
    // displays.
    B_Localiza->Visible = false;
    b_detalhe->Visible = false;
    b_imprime->Visible = false;
    b_grafico->Visible = false;
    const std::pair<const char*, const char*> campos[] = {
        {"Chave", "CHAVE"}, {"Local", "LOCAL_DESCRICAO"}, {"Empresa", "EMPRESA_DESCRICAO"},
        {"Espécie", "ESPECIE_DESCRICAO"}, {"Número", "NUMERO_TITULO"}, {"Cliente", "CLIENTE_DESCRICAO"},
        {"Emitente", "EMPRESA_DESCRICAO"}, {"Agente", "AGENTE_DESCRICAO"}, {"Empenho", "EMPENHO_DESCRICAO"},
        {"Espécie Cobrança", "ESPECIE_COBRANCA_DESCRICAO"}, {"Banco", "BANCO_DESCRICAO"}, {"Objeto Custo", "OBJETO_CUSTO"},
        {"Conta Corrente", "CONTA_DESCRICAO"}, {"Emissão", "DATA_EMISSAO"},
        {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL"}, {"Vencimento", "DATA_VENCIMENTO"},
        {"Moeda", "INDICE_DESCRICAO"}, {"Valor", "VALOR"}, {"Multa", "MULTA"}, {"Mora Diária", "MORA_DIARIA"},
        {"Desconto", "DESCONTO"}, {"Abatimento", "ABATIMENTO"}, {"Valor Atualizado", "VALOR_ATUALIZADO"},
        {"Nº Título Banco", "NUMERO_TITULO_BANCO"}, {"Observação", "OBSERVACAO"}};
    int i = 0;
    for (const auto& [legenda, coluna] : campos) {
        // Entries 0 to 12 fill the left column and the rest the right: entry 12 sits at top 336,
        // entry 13 starts again at top 48 and left 308.
        const int esquerda = i < 13 ? 8 : 308;
        const int topo = 48 + 24 * (i < 13 ? i : i - 13);
        // The index keeps component names unique, since EMPRESA_DESCRICAO appears twice in the
        // table.
        auto* rotulo = new Label(this, std::string("Label_") + coluna + std::to_string(i), this);
        rotulo->Caption = legenda;
        rotulo->Left = esquerda;
        rotulo->Top = topo;
        rotulo->Width = 110;
        rotulo->Height = 16;
        auto* texto = new DBText(this, std::string("DBText_") + coluna + std::to_string(i), this);
        texto->SetDataSource(&Fonte);
        texto->SetDataField(coluna);
        texto->Left = esquerda + 112;
        texto->Top = topo;
        texto->Width = 180;
        texto->Height = 16;
        ++i;
    }
}

TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::~TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza()
{
    DestroyComponents();
}
