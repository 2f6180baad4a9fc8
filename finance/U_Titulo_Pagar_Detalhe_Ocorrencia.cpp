// The record form's occurrence history: the tab, the delete with its checks and the reload of the
// title after a change, which locks the header.
#include "finance/U_Titulo_Pagar_Detalhe.h"

#include "core/C_DetailGrid2.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Application.h"

#include <algorithm>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe::Num;
using U_Titulo_Pagar_Detalhe::Posiciona;
using U_Titulo_Pagar_Detalhe::Refusa;
using U_Titulo_Pagar_Detalhe::Texto;

namespace {

const std::vector<std::string> kTituloRelido = {
    "SELECT /*PRG #4043*/ T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_OBJETO_CUSTO, T.CODIGO_EMPENHO, T.CODIGO_FORNECEDOR,",
    "       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.VALOR, T.NUMERO_TITULO, T.MULTA,",
    "       T.MORA_DIARIA, T.DESCONTO, T.DATA_DESCONTO, T.DATA_BAIXA, T.VALOR_PAGO, T.SEQUENCIAL_ESPECIE_TITULO,",
    "       T.ORIGEM, T.JUSTIFICATIVA, T.USUARIO_BAIXA, T.ABATIMENTO, T.DESPESAS, T.CODIGO_EMPRESA, T.CODIGO_INDICE,",
    "       T.NUMERO_TITULO_BANCO, T.CODIGO_TIPO_BAIXA, T.NUMERO_RECNO_DATAFLEX, T.CODIGO_USUARIO, T.CODIGO_BANCO,",
    "       T.DESCONTO_DIARIO, T.SEQUENCIAL_NOTA_ENTRADA, T.JUROS_MULTA, T.JUROS_MORA, T.FINALIDADE_CHEQUE,",
    "       T.OBSERVACAO, T.FINALIDADE_TITULO, T.CODIGO_REPRESENTANTE, T.CODIGO_CLIENTE, T.PEDIDO_CHEQUE,",
    "       T.CODIGO_BANCO_FORNECEDOR, T.CODIGO_AGENCIA_FORNECEDOR, T.DIGITO_AGENCIA_FORNECEDOR,",
    "       T.CONTA_CORRENTE_FORNECEDOR, T.DIGITO_CONTA_FORNECEDOR, T.NOSSO_NUMERO, T.ANO_NOSSO_NUMERO,",
    "       T.STATUS_PAGFOR, T.DATA_BAIXA_PAGFOR, T.CARTEIRA, T.VALOR_DOCUMENTO, T.FATOR_VENCIMENTO,",
    "       T.MODALIDADE_PAGAMENTO, T.CAMPO_LIVRE, T.FINALIDADE_DOC, T.DIGITO_CODIGO_BARRA, T.TIPO_DOCUMENTO,",
    "       T.USUARIO_APROVACAO_PAGTO, T.DATA_APROVACAO_PAGTO, T.INSTRUCAO, T.ID_CONTRATO, T.VALOR_JUROS,",
    "       T.SITUACAO_APROVACAO, T.DOCUMENTO, T.USUARIO_CRIACAO, T.CODIGO_EMPRESA_LOCAL, T.TIPO_CONTA,",
    "       T.USUARIO_REDIRECIONAMENTO, T.DATA_INTEGRACAO, T.DATA_ENVIO, T.DATA_CRIACAO, T.RAZAO_SOCIAL_FAVORECIDO,",
    "       T.TIPO_PESSOA_FAVORECIDO, T.CNPJ_CPF_FAVORECIDO, T.VALOR_CARTEIRA, T.EXCLUIR_FLUXO_CAIXA,",
    "       T.DATA_REDIRECIONAMENTO, T.TAXA_BOLETO, T.TIPO_DESCONTO, T.DATA_FECHAMENTO_CAMBIO,",
    "       T.VALOR_FECHAMENTO_CAMBIO, T.COMPRA_GADO_APROVADA, T.ID_INTEGRACAO_CONTABIL, T.ID_BOLETIM_OCORRENCIA_DEV,",
    "       T.ID_BOLETIM_OCORRENCIA_GNRE, T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.CODIGO_FAVORECIDO, T.ID_CTE_VIAGEM,",
    "       T.TITULO_ICMS_FRETE, T.ID_ADIANTAMENTO_FORNECEDOR, T.PAGAMENTO_ANTECIPADO_LIBERADO, T.SEQUENCIAL_ROMANEIO,",
    "       T.OBSERVACAO_PAGFOR, E.CODIGO_ESPECIE,",
    "       TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_LIQUIDO,",
    "       TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_ATUALIZADO",
    "  FROM TALVO_FIN.TITULO_PAGAR T",
    "  JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"};

// The purchase-invoice header form is open: a title it opened keeps its header editable.
bool NotaEntradaAberta()
{
    const auto& forms = App().Forms();
    return std::any_of(forms.begin(), forms.end(),
                       [](const Form* f) { return f->Name() == "F_Nota_Entrada_Detalhe_Novo"; });
}

std::string UsuarioBanco() { return platform::text::Trim(U_TALVO::UsuarioAtual()); }

}

void TF_Titulo_Pagar_Detalhe::CriaOcorrencias()
{
    TabSheet5 = new TabSheet(this, "TabSheet5", PageControl1);
    TabSheet5->Caption = "Ocorrências";
    DBGrid4 = new DBGrid(this, "DBGrid4", TabSheet5);
    Posiciona(DBGrid4, 4, 4, 860, 290);
    DBGrid4->ReadOnly = true;
    DBGrid4->SetDataSource(&DS_HistoricoOcorrencia);
    DBGrid4->Columns = {{"ID_HISTORICO_OCORRENCIA", "Id", 60},
                        {"DATA", "Data", 80},
                        {"USUARIO", "Usuário", 90},
                        {"ID_OCORRENCIA_PAGAR", "Ocorrência", 70},
                        {"DESCRICAO_OCORRENCIA", "Descrição", 200},
                        {"COMPLEMENTO", "Complemento", 140},
                        {"OBSERVACAO_MOSTRAR", "Observação", 220}};
    b_del_ocorrencia = new SpeedButton(this, "b_del_ocorrencia", TabSheet5);
    b_del_ocorrencia->Caption = "Exclui";
    Posiciona(b_del_ocorrencia, 4, 300, 90, 24);
    b_del_ocorrencia->OnClick = [this](Component* s) { b_del_ocorrenciaClick(s); };
    Q_HistoricoOcorrencia.SQL().AddStrings(
        {"SELECT H.*, O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO,",
         "       SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, L.ID_OCORRENCIA_LOGISTICA",
         "  FROM TALVO_FIN.HISTORICO_OCORRENCIA H",
         "  LEFT JOIN TALVO_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR",
         "  LEFT JOIN TALVO_FIN.OCORRENCIA_LOGISTICA L ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA",
         " WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR",
         " ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR"});
    Q_HistoricoOcorrencia.SetCachedUpdates(true);
    auto& upd = Upd_HistoricoOcorrencia;
    upd.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR,",
         "  SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)",
         "VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO,",
         "  :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)"});
    upd.ModifySQL.AddStrings(
        {"UPDATE TALVO_FIN.HISTORICO_OCORRENCIA SET ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR,",
         "  SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, USUARIO = :USUARIO,",
         "  COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO",
         " WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA"});
    upd.DeleteSQL.Add(
        "DELETE FROM TALVO_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
    Q_HistoricoOcorrencia.UpdateObject = &upd;
    Q_HistoricoOcorrencia.BeforeDelete = [this](Dataset& d) { Q_HistoricoOcorrenciaBeforeDelete(d); };
}

void TF_Titulo_Pagar_Detalhe::ReabreOcorrencias()
{
    Q_HistoricoOcorrencia.Close();
    Q_HistoricoOcorrencia.ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_HistoricoOcorrencia.Open();
}

void TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick(Component*)
{
    if (Q_HistoricoOcorrencia.IsEmpty())
        return;
    Query permissao(nullptr, "Q_PermissaoOcorrencia", "Data_Base");
    permissao.SQL().AddStrings({"SELECT F.PERMITE_EXCLUIR_OCORRENCIA,",
                                "       TALVO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(:ID_OCORRENCIA_PAGAR) PERMISSAO",
                                "  FROM TALVO_RH.FUNCIONARIO F WHERE F.USERNAME = :USUARIO"});
    permissao.ParamByName("ID_OCORRENCIA_PAGAR")
        .SetValue(Q_HistoricoOcorrencia.FieldByName("ID_OCORRENCIA_PAGAR").AsVariant());
    permissao.ParamByName("USUARIO").SetAsString(UsuarioBanco());
    permissao.Open();
    if (permissao.IsEmpty() || Num(permissao.FieldByName("PERMITE_EXCLUIR_OCORRENCIA").AsVariant()) == 0)
        Refusa("Usuário não possui permissão para excluir a Ocorrência !", MsgDlgType::Information);
    if (Num(permissao.FieldByName("PERMISSAO").AsVariant()) == 0)
        Refusa("Operação não permitida! Usuário: \"" + UsuarioBanco() +
                   "\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!",
               MsgDlgType::Error);
    Query& titulo = Titulo();
    if (titulo.FieldByName("DATA_BAIXA").IsNull() && titulo.State() == platform::db::DatasetState::Edit)
        SalvaTitulo();
    const double logistica = Num(Q_HistoricoOcorrencia.FieldByName("ID_OCORRENCIA_LOGISTICA").AsVariant());
    if (logistica > 0)
        Refusa("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (" +
                   Texto(Q_HistoricoOcorrencia.FieldByName("ID_OCORRENCIA_LOGISTICA").AsVariant()) +
                   "). Por favor, efetue a exclusão pela tela de Ocorrência de Logística.",
               MsgDlgType::Information);
    if (Lista.utiliza_devolucao == 1)
        Q_HistoricoOcorrencia.Delete();
    else if (MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYesNo) == mrYes)
        C_DetailGrid2::ExcluiRegistroAtual(Q_HistoricoOcorrencia, {});
    else
        return;
    RecarregaTitulo();
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforeDelete(Dataset& DataSet)
{
    if (!DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull() && DataSet.FieldByName("ORIGEM").AsString() == "A" &&
        DataSet.FieldByName("OBSERVACAO").AsString().substr(0, 5) == "(CVF)")
        Refusa("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias "
               "Fixo. Por favor verifique.",
               MsgDlgType::Error);
    const Variant atualiza = U_TALVO::PrimeiroValor(
        {"SELECT ATUALIZA_TITULO FROM TALVO_FIN.OCORRENCIA_PAGAR WHERE ID_OCORRENCIA_PAGAR = :ID"},
        {{"ID", DataSet.FieldByName("ID_OCORRENCIA_PAGAR").AsVariant()}});
    if (Num(atualiza) != 1)
        return;
    const Variant ultima = U_TALVO::PrimeiroValor(
        {"SELECT MAX(H.DATA_CRIACAO) FROM TALVO_FIN.HISTORICO_OCORRENCIA H",
         "  JOIN TALVO_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR",
         " WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND O.ATUALIZA_TITULO = 1"},
        {{"CHAVE", DataSet.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant()}});
    if (ultima.IsNull() || ultima.AsDateTime() != DataSet.FieldByName("DATA_CRIACAO").AsDateTime())
        Refusa("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
               "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser "
               "excluída.",
               MsgDlgType::Error);
}

// The title as stored becomes the record's unchanged state, nothing written; the record is put back
// in edit before the header is locked, so that the edit's own rules do not unlock it.
void TF_Titulo_Pagar_Detalhe::RecarregaTitulo()
{
    try {
        Query relido(nullptr, "Q_TituloRelido", "Data_Base");
        relido.SQL().SetStrings(kTituloRelido);
        relido.ParamByName("CHAVE").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
        relido.Open();
        if (!relido.IsEmpty())
            Titulo().TakeStoredRow(relido);
        if (Titulo().State() == platform::db::DatasetState::Browse)
            Titulo().Edit();
    } catch (...) {
        ReabreCusto();
        BloqueiaCabecalho();
        throw;
    }
    ReabreCusto();
    BloqueiaCabecalho();
}

void TF_Titulo_Pagar_Detalhe::BloqueiaCabecalho()
{
    if (NotaEntradaAberta())
        return;
    for (Control* c : std::initializer_list<Control*>{RG_Origem, DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1,
                                                      DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2,
                                                      b_Fornecedor})
        c->Enabled = false;
    Label32->Visible = false;
}
