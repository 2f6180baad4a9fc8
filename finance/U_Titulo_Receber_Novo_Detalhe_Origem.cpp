/*
 * Shows where a receivable title came from: the return purchase invoice and the number of the
 * origin document. The two creation methods build the controls hidden, and the later calls decide
 * what appears. The invoice panel follows the title's own data each time the form is activated,
 * while the origin document follows the choice in the origin radio group. The document number
 * comes from a query of its own, which has to be reopened when the title changes.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "finance/U_Titulo_Receber_Novo.h"

#include <string_view>

using namespace platform::ui;
using U_Titulo_Receber_Novo_Detalhe::Posiciona;

namespace {

// "Faturamento" among the origin choices.
const int kItemFaturamento = static_cast<int>(std::string_view(U_Titulo_Receber_Novo::kOrigens).find('F'));

}

// "Nota Entrada", "Espécie", "Série" of the return purchase invoice, read-only, on one row.
void TF_Titulo_Receber_Novo_Detalhe::CriaNotaEntrada(int Esquerda, int Topo)
{
    Panel_Nota_Entrada = new Panel(this, "Panel_Nota_Entrada", TS_Documento);
    Posiciona(Panel_Nota_Entrada, Esquerda, Topo, 520, 24);
    Panel_Nota_Entrada->Visible = false;
    int esquerda = 0;
    // Places a caption and its edit and moves esquerda past both. Only the first caption, at
    // position 0, gets 130; the others get 50. The edits therefore start at 130, 270 and 370, and
    // the last ends at 410, inside the panel's 520.
    auto campo = [&](const char* nome, const char* legenda, const char* coluna, int largura) {
        auto* l = new Label(this, std::string("Label_Entrada_") + coluna, Panel_Nota_Entrada);
        l->Caption = legenda;
        Posiciona(l, esquerda, 3, esquerda == 0 ? 130 : 50, 13);
        esquerda += esquerda == 0 ? 130 : 50;
        auto* e = new DBEdit(this, nome, Panel_Nota_Entrada);
        e->SetDataSource(&Lista.DS_Titulo_Receber);
        e->SetDataField(coluna);
        e->ReadOnly = true;
        Posiciona(e, esquerda, 0, largura, 21);
        esquerda += largura + 10;
        return e;
    };
    DBE_Nota_Entrada = campo("DBE_Nota_Entrada", "Nota Entrada", "NOTA_ENTRADA", 80);
    DBE_Especie_Entrada = campo("DBE_Especie_Entrada", "Espécie", "ESPECIE", 40);
    DBE_Serie_Entrada = campo("DBE_Serie_Entrada", "Série", "SERIE", 40);
}

// The caption and the number beside the outgoing invoice's number, hidden until the origin asks for them.
void TF_Titulo_Receber_Novo_Detalhe::CriaDocumentoOrigem()
{
    Label_Documento_Origem = new Label(this, "Label_Documento_Origem", TS_Documento);
    Label_Documento_Origem->Caption = "Documento Origem";
    // Positioned from DBE_Nota_Saida, which must already exist and have its final place.
    Posiciona(Label_Documento_Origem, DBE_Nota_Saida->Left + DBE_Nota_Saida->Width + 10, DBE_Nota_Saida->Top + 3, 100, 13);
    DBT_Documento_Origem = new DBText(this, "DBT_Documento_Origem", TS_Documento);
    DBT_Documento_Origem->SetDataSource(&DS_Documento);
    DBT_Documento_Origem->SetDataField("NUMERO_DOCUMENTO");
    Posiciona(DBT_Documento_Origem, Label_Documento_Origem->Left + 105, DBE_Nota_Saida->Top + 3, 100, 13);
    Label_Documento_Origem->Visible = false;
    DBT_Documento_Origem->Visible = false;
    Q_Documento.SQL().AddStrings(
        {"SELECT /*PRG #4050*/ SEQUENCIAL_TITULO_RECEBER, NUMERO_DOCUMENTO",
         "  FROM TALVO_FIN.V_RELACIONAMENTO_TITULO_RECEB WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"});
}

void TF_Titulo_Receber_Novo_Detalhe::AbreDocumento()
{
    // Closed first so that the new key takes effect and the number of the previous title is not
    // kept.
    Q_Documento.Close();
    Q_Documento.ParamByName("SEQUENCIAL_TITULO_RECEBER")
        .SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
    Q_Documento.Open();
}

void TF_Titulo_Receber_Novo_Detalhe::MostraDocumentoOrigem()
{
    // The index stands for the choice only while the radio items keep the order of the letters in
    // kOrigens.
    const bool faturamento = RG_Origem->ItemIndex() == kItemFaturamento;
    Label_Documento_Origem->Visible = faturamento;
    DBT_Documento_Origem->Visible = faturamento;
}

void TF_Titulo_Receber_Novo_Detalhe::FormActivate(Component* Sender)
{
    TF_DetailGrid2::FormActivate(Sender);
    // Decided on each activation, after the base class has done its part, because the title may
    // have changed since the last one. Without an invoice number the whole row stays hidden.
    Panel_Nota_Entrada->Visible = !Titulo().FieldByName("NOTA_ENTRADA").AsString().empty();
}
