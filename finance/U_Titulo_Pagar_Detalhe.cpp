#include "finance/U_Titulo_Pagar_Detalhe.h"

#include "core/U_TALVO.h"
#include "finance/U_Banco.h"
#include "platform/ui/Application.h"

#include <set>

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::Variant;

platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe> F_Titulo_Pagar_Detalhe;

namespace {

// Columns the query reads as the row's value, else the supplier's, else the entity account's.
const std::pair<const char*, const char*> kColunasComOrigem[] = {
    {"CODIGO_BANCO_FORNECEDOR", "NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, E.CODIGO_BANCO))"},
    {"CODIGO_AGENCIA_FORNECEDOR", "NVL(TO_CHAR(M.CODIGO_AGENCIA_FORNECEDOR), NVL(F.CODIGO_AGENCIA, E.AGENCIA))"},
    {"DIGITO_AGENCIA_FORNECEDOR", "NVL(M.DIGITO_AGENCIA_FORNECEDOR, NVL(F.DIGITO_AGENCIA, E.DIGITO_AGENCIA))"},
    {"CONTA_CORRENTE_FORNECEDOR", "NVL(TO_CHAR(M.CONTA_CORRENTE_FORNECEDOR), NVL(F.CONTA_CORRENTE_FORNECEDOR, E.CONTA))"},
    {"DIGITO_CONTA_FORNECEDOR", "NVL(M.DIGITO_CONTA_FORNECEDOR, NVL(F.DIGITO_CONTA_CORRENTE, E.DIGITO_CONTA))"},
    {"TIPO_PESSOA_FAVORECIDO", "NVL(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA)"},
    {"TIPO_CHAVE", "NVL(M.TIPO_CHAVE, F.TIPO_CHAVE)"},
    {"CHAVE_PIX", "NVL(M.CHAVE_PIX, F.CHAVE_PIX)"},
};

void MontaConsultaModalidade(platform::db::Query& q)
{
    auto& sql = q.SQL();
    sql.Add("SELECT /*PRG #4044*/");
    std::set<std::string> comOrigem;
    for (const auto& [coluna, expressao] : kColunasComOrigem) {
        sql.Add("       " + std::string(expressao) + " " + coluna + ",");
        comOrigem.insert(coluna);
    }
    for (const auto& coluna : U_Titulo_Pagar_Detalhe_Modalidade::ColunasModalidade())
        if (!comOrigem.count(coluna))
            sql.Add("       M." + coluna + ",");
    sql.Add("       BC.NOME BANCO_CREDITO, BM.NOME BANCO_MODALIDADE, BM.LEIAUTE_PAGFOR,");
    sql.Add("       P.CODIGO CODIGO_PARAMETRO_PAG_INSS, SUBSTR(P.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,");
    sql.Add("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,");
    sql.Add("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,");
    sql.Add("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,");
    sql.Add("       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4");
    sql.Add("  FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE M");
    sql.Add("  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR");
    sql.Add("  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR");
    sql.Add("  LEFT JOIN TALVO_FIN.CONTA_CORRENTE_ENTIDADE E ON E.ID_CONTA_CORRENTE_ENTIDADE =");
    sql.Add("       (SELECT MIN(E2.ID_CONTA_CORRENTE_ENTIDADE) FROM TALVO_FIN.CONTA_CORRENTE_ENTIDADE E2");
    sql.Add("         WHERE E2.ID_ENTIDADE = F.ID_ENTIDADE AND E2.ATIVA = 1)");
    sql.Add("  LEFT JOIN TALVO_FIN.BANCO BC ON BC.CODIGO_BANCO = NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, E.CODIGO_BANCO))");
    sql.Add("  LEFT JOIN TALVO_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE");
    sql.Add("  LEFT JOIN TALVO_RH.PARAMETRO_PAGAMENTO_INSS P ON P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS");
    sql.Add(" WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
    sql.Add(" ORDER BY M.ID_TITULO_PAGAR_MODALIDADE");
}

void MontaAtualizacaoModalidade(platform::db::UpdateSQL& update)
{
    const auto& colunas = U_Titulo_Pagar_Detalhe_Modalidade::ColunasModalidade();
    std::string lista, valores, atribuicoes;
    for (const auto& coluna : colunas) {
        lista += (lista.empty() ? "" : ", ") + coluna;
        valores += (valores.empty() ? ":" : ", :") + coluna;
        if (coluna != "ID_TITULO_PAGAR_MODALIDADE")
            atribuicoes += (atribuicoes.empty() ? "" : ", ") + coluna + " = :" + coluna;
    }
    update.InsertSQL.Add("INSERT /*PRG #4044*/ INTO TALVO_FIN.TITULO_PAGAR_MODALIDADE (" + lista + ")");
    update.InsertSQL.Add("VALUES (" + valores + ")");
    update.ModifySQL.Add("UPDATE /*PRG #4044*/ TALVO_FIN.TITULO_PAGAR_MODALIDADE SET " + atribuicoes);
    update.ModifySQL.Add(" WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
    update.DeleteSQL.Add("DELETE /*PRG #4044*/ FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE");
    update.DeleteSQL.Add(" WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
}

Button* CriaBotao(Form& form, const std::string& name, const std::string& caption, int left)
{
    auto* botao = new Button(&form, name, &form);
    botao->Caption = caption;
    botao->Left = left;
    botao->Top = 250;
    botao->Width = 90;
    botao->Height = 25;
    return botao;
}

}

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(Component* AOwner, double SequencialTituloPagar)
    : TF_Global_Form(AOwner, "F_Titulo_Pagar_Detalhe")
{
    Caption = "Título a Pagar";
    Q_TituloPagar.SQL().Add("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_EMPRESA, T.CODIGO_FORNECEDOR,");
    Q_TituloPagar.SQL().Add("       NVL(T.CODIGO_FAVORECIDO, 0) CODIGO_FAVORECIDO, T.NUMERO_TITULO, T.DATA_EMISSAO,");
    Q_TituloPagar.SQL().Add("       T.VALOR, T.VALOR_ATUALIZADO, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.TIPO_CONTA,");
    Q_TituloPagar.SQL().Add("       F.TIPO_PESSOA TIPO_PESSOA_FORNECEDOR, F.CGC CGC_FORNECEDOR, T.CODIGO_EMPRESA CODIGO_EMPRESA_LOCAL,");
    Q_TituloPagar.SQL().Add("       T.OBSERVACAO_PAGFOR, FV.CGC CGC_FAVORECIDO, FV.RAZAO_SOCIAL RAZAO_FAVORECIDO,");
    Q_TituloPagar.SQL().Add("       FV.CODIGO_BANCO CODIGO_BANCO_FAVORECIDO_CCE, FV.CODIGO_AGENCIA AGENCIA_FAVORECIDO_CCE,");
    Q_TituloPagar.SQL().Add("       FV.DIGITO_AGENCIA DIGITO_AGENCIA_CCE, FV.CONTA_CORRENTE_FORNECEDOR CONTA_FAVORECIDO_CCE,");
    Q_TituloPagar.SQL().Add("       FV.DIGITO_CONTA_CORRENTE DIGITO_CONTA_FAVORECIDO_CCE");
    Q_TituloPagar.SQL().Add("  FROM TALVO_FIN.TITULO_PAGAR T");
    Q_TituloPagar.SQL().Add("  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR");
    Q_TituloPagar.SQL().Add("  LEFT JOIN TALVO_MAT.FORNECEDOR FV ON FV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO");
    Q_TituloPagar.SQL().Add(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave");
    Q_TituloPagar.ParamByName("Chave").SetValue(SequencialTituloPagar);
    MontaConsultaModalidade(Q_Titulo_Modalidade);
    Q_Titulo_Modalidade.SetCachedUpdates(true);
    MontaAtualizacaoModalidade(Upd_Titulo_Modalidade);
    Q_Titulo_Modalidade.UpdateObject = &Upd_Titulo_Modalidade;
    Q_Titulo_Modalidade.ParamByName("SEQUENCIAL_TITULO_PAGAR").SetValue(SequencialTituloPagar);
    Q_Titulo_Modalidade.AfterInsert = [this](Dataset& d) { Q_Titulo_ModalidadeAfterInsert(d); };
    Q_Titulo_Modalidade.BeforePost = [this](Dataset& d) { Q_Titulo_ModalidadeBeforePost(d); };
    Q_Total_Modalidade.SQL().Add("SELECT NVL(SUM(M.VALOR), 0) VALOR_TOTAL_LANCADO,");
    Q_Total_Modalidade.SQL().Add("       NVL(SUM(CASE WHEN I.RETORNO = 'O' THEN M.VALOR END), 0) VALOR_TOTAL_LIQUIDADO,");
    Q_Total_Modalidade.SQL().Add("       NVL(SUM(CASE WHEN I.RETORNO = 'R' THEN M.VALOR END), 0) VALOR_TOTAL_REJEITADO");
    Q_Total_Modalidade.SQL().Add("  FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE M");
    Q_Total_Modalidade.SQL().Add("  LEFT JOIN TALVO_FIN.ITEM_PAGAMENTO_ELETRONICO I ON I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE");
    Q_Total_Modalidade.SQL().Add(" WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
    Q_Total_Modalidade.ParamByName("SEQUENCIAL_TITULO_PAGAR").SetValue(SequencialTituloPagar);

    Width = 560;
    Height = 320;
    DBGrid_Modalidade = new DBGrid(this, "DBGrid_Modalidade", this);
    DBGrid_Modalidade->Left = 8;
    DBGrid_Modalidade->Top = 48;
    DBGrid_Modalidade->Width = 540;
    DBGrid_Modalidade->Height = 190;
    DBGrid_Modalidade->ReadOnly = true;
    DBGrid_Modalidade->SetDataSource(&DS_Titulo_Modalidade);
    DBGrid_Modalidade->Columns = {{"MODALIDADE_PAGAMENTO", "Modalidade", 70},
                                  {"DESCRICAO_MODALIDADE", "Descrição", 220},
                                  {"BANCO_MODALIDADE", "Banco", 150},
                                  {"VALOR", "Valor", 90, TextAlign::Right}};
    B_Adiciona = CriaBotao(*this, "B_Adiciona", "Ad&iciona", 8);
    B_Modifica = CriaBotao(*this, "B_Modifica", "&Modifica", 104);
    B_Exclui = CriaBotao(*this, "B_Exclui", "Excl&ui", 200);
    B_Adiciona->OnClick = [this](Component* Sender) { B_AdicionaClick(Sender); };
    B_Modifica->OnClick = [this](Component* Sender) { B_ModificaClick(Sender); };
    B_Exclui->OnClick = [this](Component* Sender) { B_ExcluiClick(Sender); };
    DBGrid_Modalidade->OnDblClick = [this](Component* Sender) { B_ModificaClick(Sender); };

    Q_TituloPagar.Open();
    Reabre();
    F_Titulo_Pagar_Detalhe_Modalidade = Create<TF_Titulo_Pagar_Detalhe_Modalidade>(this, *this, DS_Titulo_Modalidade);
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    DestroyComponents();
}

void TF_Titulo_Pagar_Detalhe::Reabre()
{
    for (platform::db::Query* q : {&Q_Titulo_Modalidade, &Q_Total_Modalidade}) {
        q->Close();
        q->Open();
    }
}

void TF_Titulo_Pagar_Detalhe::B_AdicionaClick(Component*)
{
    try {
        F_Titulo_Pagar_Detalhe_Modalidade->NovoRegistro(Q_Titulo_Modalidade);
    } catch (...) {
        Reabre();
        throw;
    }
    Reabre();
}

void TF_Titulo_Pagar_Detalhe::B_ModificaClick(Component*)
{
    if (Q_Titulo_Modalidade.IsEmpty())
        return;
    try {
        F_Titulo_Pagar_Detalhe_Modalidade->AlteraRegistro(Q_Titulo_Modalidade);
    } catch (...) {
        Reabre();
        throw;
    }
    Reabre();
}

void TF_Titulo_Pagar_Detalhe::B_ExcluiClick(Component*)
{
    if (Q_Titulo_Modalidade.IsEmpty())
        return;
    F_Titulo_Pagar_Detalhe_Modalidade->ExcluiRegistro(Q_Titulo_Modalidade);
    Reabre();
}

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterInsert(Dataset& DataSet)
{
    const auto total = [this](const char* campo) { return Q_Total_Modalidade.FieldByName(campo).AsFloat(); };
    DataSet.FieldByName("ID_TITULO_PAGAR_MODALIDADE")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_TITULO_PAGAR_MODALIDADE"));
    DataSet.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetAsVariant(Q_TituloPagar.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    DataSet.FieldByName("MODALIDADE_PAGAMENTO").SetAsString("01");
    DataSet.FieldByName("DESCRICAO_MODALIDADE").SetAsString("Crédito Conta Corrente");
    for (const char* campo : {"VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "VALOR_OUTRAS_ENTIDADES"})
        DataSet.FieldByName(campo).SetAsInteger(0);
    DataSet.FieldByName("CODIGO_INDICE").SetAsInteger(1);
    DataSet.FieldByName("VALOR").SetAsFloat(Q_TituloPagar.FieldByName("VALOR_ATUALIZADO").AsFloat()
                                            - (total("VALOR_TOTAL_LANCADO") - total("VALOR_TOTAL_REJEITADO"))
                                            + total("VALOR_TOTAL_LIQUIDADO"));
    DataSet.FieldByName("TIPO_CONTA").SetAsString(Q_TituloPagar.FieldByName("TIPO_CONTA").AsString() == "2" ? "2" : "1");
}

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeBeforePost(Dataset&)
{
    if (F_Titulo_Pagar_Detalhe_Modalidade)
        F_Titulo_Pagar_Detalhe_Modalidade->SetaValorCampoBoleto(true);
}

namespace U_Titulo_Pagar_Detalhe {

void MostraTitulo(double SequencialTituloPagar)
{
    F_Titulo_Pagar_Detalhe = Create<TF_Titulo_Pagar_Detalhe>(&App(), SequencialTituloPagar);
    try {
        F_Titulo_Pagar_Detalhe->ShowModal();
    } catch (...) {
        F_Titulo_Pagar_Detalhe->Release();
        throw;
    }
    F_Titulo_Pagar_Detalhe->Release();
}

}

// The roads of the host's own window while the payables have no menu of their own.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

TALVO_EXPORT void CadastrarBancos()
{
    U_Banco::CadastrarBancos();
}

TALVO_EXPORT void AbreTituloPagar(double SequencialTituloPagar)
{
    U_Titulo_Pagar_Detalhe::MostraTitulo(SequencialTituloPagar);
}
