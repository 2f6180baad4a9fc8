#include "billing/U_Nota_Faturada_Detalhe_Impressao.h"

#include "billing/U_nota_faturada.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using namespace U_Nota_Faturada_Detalhe_Impressao;

namespace U_Nota_Faturada_Detalhe_Impressao {

bool NumeroBoletoValido(double Numero)
{
    return platform::text::FormatFloat("00000000000", Numero).size() == 11;
}

}

namespace {

void Linhas(Query& Q, std::initializer_list<const char*> SQL)
{
    for (const char* linha : SQL)
        Q.SQL().Add(linha);
}

}

TF_Nota_Faturada_Detalhe_Impressao::TF_Nota_Faturada_Detalhe_Impressao(Component* AOwner, std::string AName)
    : TFilter(AOwner, std::move(AName)), RDprint(U_Preview::PrintUiPadrao())
{
    Caption = "Detalhe Nota Faturada";
    Label1 = new Label(this, "Label1", this);
    Label1->Caption = "Banco";
    CurrencyEdit1 = new CurrencyEdit(this, "CurrencyEdit1", this);
    CurrencyEdit1->DisplayFormat = "0";
    CurrencyEdit1->OnExit = [this](Component* s) { CurrencyEdit1Exit(s); };
    b_banco = new SpeedButton(this, "b_banco", this);
    b_banco->Hint = "Pesquisa Bancos";
    b_banco->OnClick = [this](Component* s) { b_bancoClick(s); };
    L_NomeBanco = new Label(this, "L_NomeBanco", this);
    CurrencyEdit2 = new CurrencyEdit(this, "CurrencyEdit2", this);
    CurrencyEdit2->DisplayFormat = "0";
    (new Label(this, "Label2", this))->Caption = "Nro. 1º Boleto";
    CurrencyEdit3 = new CurrencyEdit(this, "CurrencyEdit3", this);
    CurrencyEdit3->DisplayFormat = "0";
    (new Label(this, "Label3", this))->Caption = "Confirme Nro. 1º Boleto";
    DateEdit1 = new DateEdit(this, "DateEdit1", this);
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->MultiSelect = true;
    DBGrid1->SetDataSource(&DS_Nota);
    DBGrid1->Columns = {{"CODIGO_BANCO", "Banco"},     {"NOTA_SAIDA", "Nota"},      {"VALOR_TOTAL", "Valor"},
                        {"DATA_EMISSAO", "Emissão"},   {"RAZAO_SOCIAL", "Cliente"}, {"DESCRICAO", "Cidade"},
                        {"UF", "UF"},                  {"SITUACAO", "Situação"}};
    CheckBox1 = new CheckBox(this, "CheckBox1", this);
    CheckBox1->Caption = "Selecionar Todos";
    CheckBox1->OnClick = [this](Component* s) { CheckBox1Click(s); };
    b_imprime = new SpeedButton(this, "b_imprime", ToolBar1);
    b_imprime->Caption = "&Imprimir";
    b_imprime->OnClick = [this](Component* s) { b_imprimeClick(s); };
    b_Sair = new SpeedButton(this, "b_Sair", ToolBar1);
    b_Sair->Caption = "&Sair";
    b_Sair->OnClick = [this](Component*) { Close(); };
    OnShow = [this](Component* s) { FormShow(s); };

    // The manifest's notes with open slip titles.
    Linhas(Q_Nota,
           {"SELECT /*PRG#4492*/ DISTINCT T.CODIGO_BANCO, N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.VALOR_TOTAL,",
            "       N.DATA_EMISSAO, C.CGC, C.INSCRICAO_ESTADUAL, C.RAZAO_SOCIAL, C.ENDERECO, C.CEP,",
            "       C.CIDADE DESCRICAO, C.UF, DECODE(T.SITUACAO, 'G', 'Gerado', 'I', 'Impresso') SITUACAO",
            "  FROM TALVO_FIN.TITULO_RECEBER T",
            "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA",
            "  JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
            "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
            " WHERE N.SEQUENCIAL_ROMANEIO = :romaneio AND E.TIPO = 'CO' AND T.DATA_LIQUIDACAO IS NULL",
            " ORDER BY N.NOTA_SAIDA"});
    // A title of the manifest's notes (or of one note) indexed by other than index 1.
    Linhas(Q_Indice,
           {"SELECT /*PRG#4492*/ 1 FROM TALVO_FIN.TITULO_RECEBER T",
            "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA",
            " WHERE N.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND NVL(T.CODIGO_INDICE, 1) <> 1",
            "   AND (:nota = 'F' OR N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida)"});
    Linhas(Q_Impressao_Boleto,
           {"SELECT /*PRG#4492*/ :numero_primeiro_boleto NUMERO_PRIMEIRO_BOLETO, titulo_receber.SEQUENCIAL_TITULO_RECEBER,",
            "       titulo_receber.DATA_EMISSAO, titulo_receber.NUMERO_TITULO, titulo_receber.NUMERO_TITULO_BANCO,",
            "       DECODE(especie.IMPRESSAO_VENCIMENTO_FAT, 'O', titulo_receber.DATA_VENCIMENTO_ORIGINAL,",
            "              titulo_receber.DATA_VENCIMENTO) DATA_VENCIMENTO,",
            "       titulo_receber.VALOR * NVL(TALVO_FIN.VALOR_INDICE(titulo_receber.CODIGO_INDICE, :data_base), 1) VALOR,",
            "       ROUND(titulo_receber.VALOR * NVL(TALVO_FIN.VALOR_INDICE(titulo_receber.CODIGO_INDICE, :data_base), 1)",
            "             * NVL(titulo_receber.DESCONTO, 0) / 100, 2) VALOR_DESCONTO,",
            "       empresa.CODIGO_EMPRESA, empresa.CGC CNPJ, empresa.RAZAO_SOCIAL NOME_EMPRESA,",
            "       cliente.RAZAO_SOCIAL, TALVO.FORMATA_CNPJ(cliente.CGC) CNPJ_CLIENTE,",
            "       cliente.ENDERECO || ' ' || cliente.NUMERO || ' - ' || cliente.BAIRRO ENDERECO_BAIRRO_CLIENTE,",
            "       'CEP: ' || cliente.CEP || ' - ' || cliente.CIDADE CEP_CIDADE_CLIENTE, cliente.ENDERECO,",
            "       cliente.BAIRRO, cliente.CEP, cliente.UF, cliente.CODIGO_CLIENTE, cliente.CIDADE,",
            "       titulo_receber.CODIGO_BANCO",
            "  FROM TALVO_FIN.TITULO_RECEBER titulo_receber",
            "  JOIN TALVO_MAT.NOTA_SAIDA nota_saida ON nota_saida.SEQUENCIAL_NOTA_SAIDA = titulo_receber.SEQUENCIAL_NOTA_SAIDA",
            "  JOIN TALVO_FIN.ESPECIE_COBRANCA especie ON especie.ID_ESPECIE_COBRANCA = titulo_receber.ID_ESPECIE_COBRANCA",
            "  JOIN TALVO_FIS.EMPRESA empresa ON empresa.CODIGO_EMPRESA = titulo_receber.CODIGO_EMPRESA",
            "  JOIN TALVO_FIN.CLIENTE cliente ON cliente.CODIGO_CLIENTE = nota_saida.CODIGO_CLIENTE",
            " WHERE especie.TIPO = 'CO' AND titulo_receber.DATA_LIQUIDACAO IS NULL",
            "   AND (:banco = 0 OR titulo_receber.CODIGO_BANCO = :banco)"});
    Linhas(Q_SequenciaBoleto,
           {"SELECT /*PRG#4492*/ NUMERO_TITULO_BANCO FROM TALVO_FIN.TITULO_RECEBER",
            " WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM TALVO_FIN.TITULO_RECEBER",
            "                                     WHERE LENGTH(NUMERO_TITULO_BANCO) = 11)"});
    sql_impressao_boleto = Q_Impressao_Boleto.SQL().Text();
}

TF_Nota_Faturada_Detalhe_Impressao::~TF_Nota_Faturada_Detalhe_Impressao() = default;

double TF_Nota_Faturada_Detalhe_Impressao::EmpresaDasNotas() const
{
    return Empresa != 0 ? Empresa : U_TALVO::EmpresaAtual().AsFloat();
}

bool TF_Nota_Faturada_Detalhe_Impressao::Carne() const { return U_nota_faturada::RamoCarne(RamoAtividade); }

void TF_Nota_Faturada_Detalhe_Impressao::Abre(double Romaneio)
{
    Q_Nota.Close();
    Q_Nota.ParamByName("romaneio").SetAsFloat(Romaneio);
    Q_Nota.Open();
    Q_Indice.Close();
    Q_Indice.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio);
    Q_Indice.ParamByName("nota").SetAsString("F");
    Q_Indice.ParamByName("sequencial_nota_saida").SetAsFloat(0);
    Q_Indice.Open();
    DateEdit1->Enabled = !Q_Indice.IsEmpty();
    if (DateEdit1->Enabled)
        DateEdit1->SetDate(platform::text::DateOf(U_TALVO::DataHoraServidor()));
    Q_Indice.Close();
}

void TF_Nota_Faturada_Detalhe_Impressao::SelecionaTodas()
{
    DBGrid1->ClearSelection();
    for (int linha = 1; linha <= Q_Nota.RecordCount(); ++linha)
        DBGrid1->select_row(linha, ssCtrl);
    Q_Nota.First();
}

void TF_Nota_Faturada_Detalhe_Impressao::FormShow(Component*)
{
    const Variant laser = U_TALVO::RetornaCampo("TALVO_FIN.PARAMETROS", "IMPRIME_BOLETO_LASER", "CODIGO_EMPRESA", "",
                                                Variant(EmpresaDasNotas()));
    const bool imprimeLaser = !laser.IsNull() && laser.AsFloat() == 1;
    b_imprime->Enabled = !imprimeLaser;
    RamoAtividade = U_TALVO::RamoAtividadeEmpresa(EmpresaDasNotas());
    SelecionaTodas();
    CurrencyEdit1->SetValue(Q_Nota.IsEmpty() ? 0 : Q_Nota.FieldByName("CODIGO_BANCO").AsFloat());
    CurrencyEdit1Exit(nullptr);
    if (!laser.IsNull() && laser.AsFloat() != 0) {
        for (auto* campo : {CurrencyEdit2, CurrencyEdit3}) {
            campo->Enabled = false;
            campo->Color = clMenu;
            campo->SetValue(0);
        }
    } else {
        Q_SequenciaBoleto.Close();
        Q_SequenciaBoleto.Open();
        if (!Q_SequenciaBoleto.IsEmpty()) {
            const double proximo = Q_SequenciaBoleto.FieldByName("NUMERO_TITULO_BANCO").AsFloat() + 1;
            for (auto* campo : {CurrencyEdit2, CurrencyEdit3}) {
                campo->Enabled = true;
                campo->Color = clWindow;
                campo->SetValue(proximo);
            }
        }
        Q_SequenciaBoleto.Close();
    }
    SetActiveControl(CurrencyEdit1);
}

void TF_Nota_Faturada_Detalhe_Impressao::CurrencyEdit1Exit(Component*)
{
    if (CurrencyEdit1->Value() == 0) {
        L_NomeBanco->Caption = "<Todos>";
        return;
    }
    const Variant nome =
        U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "NOME", "CODIGO_BANCO", "", Variant(CurrencyEdit1->Value()));
    L_NomeBanco->Caption = nome.IsNull() ? "" : nome.AsString();
}

void TF_Nota_Faturada_Detalhe_Impressao::b_bancoClick(Component*)
{
    Owned<TF_PesquisaGlobal> propria;
    TF_PesquisaGlobal* pesquisa = F_PesquisaGlobal.get();
    if (!pesquisa) {
        propria.reset(Create<TF_PesquisaGlobal>(&App()));
        pesquisa = propria.get();
    }
    pesquisa->Query.SQL().SetText("SELECT /*PRG#4492*/ CODIGO_BANCO CODIGO, NOME FROM TALVO_FIN.BANCO"
                                  " WHERE NOME LIKE :WordSearch ORDER BY NOME");
    pesquisa->ResultField = 1;
    pesquisa->WordSearch = true;
    Variant escolhido;
    pesquisa->Open(escolhido);
    if (escolhido.IsNull())
        return;
    CurrencyEdit1->SetValue(escolhido.AsFloat());
    CurrencyEdit1Exit(nullptr);
}

void TF_Nota_Faturada_Detalhe_Impressao::CheckBox1Click(Component*) { SelecionaTodas(); }

std::vector<double> TF_Nota_Faturada_Detalhe_Impressao::EntregaSelecionadas()
{
    std::vector<double> bancos;
    for (const auto linha : DBGrid1->SelectedRows()) {
        Q_Nota.GotoBookmark(linha);
        const double nota = Q_Nota.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat();
        if (Carne())
            U_TALVO::InsereClausulaIn(0, Variant(nota));
        else
            clausula_in += (clausula_in.empty() ? "" : ",") + Q_Nota.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsString();
        const double b = Q_Nota.FieldByName("CODIGO_BANCO").AsFloat();
        if (std::find(bancos.begin(), bancos.end(), b) == bancos.end())
            bancos.push_back(b);
    }
    return bancos;
}

void TF_Nota_Faturada_Detalhe_Impressao::b_imprimeClick(Component*)
{
    clausula_in.clear();
    U_TALVO::LimpaClausulaIn(0);
    const double primeiro = CurrencyEdit2->Value();
    if (primeiro == 0) {
        MessageDlg(kDigiteNumero, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    if (primeiro != CurrencyEdit3->Value()) {
        MessageDlg(kNumeroNaoConfere, MsgDlgType::Warning, mbOK);
        CurrencyEdit2->SetText("");
        CurrencyEdit3->SetText("");
        SetActiveControl(CurrencyEdit2);
        platform::db::Abort();
    }
    if (Carne() && !NumeroBoletoValido(primeiro)) {
        MessageDlg(kNumeroInvalido, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    // Each bank of the selection prints its own titles through its own export, the numbers
    // carried on from one bank to the next.
    double proximo = primeiro;
    for (const double b : EntregaSelecionadas()) {
        if (CurrencyEdit1->Value() != 0 && CurrencyEdit1->Value() != b)
            continue;
        proximo += ImprimeBanco(b, proximo);
    }
    Q_Nota.Close();
    Q_Nota.Open();
}

int TF_Nota_Faturada_Detalhe_Impressao::ImprimeBanco(double Banco, double PrimeiroBoleto)
{
    banco = Banco;
    Q_Impressao_Boleto.Close();
    Q_Impressao_Boleto.SQL().SetText(sql_impressao_boleto);
    if (Carne())
        Q_Impressao_Boleto.SQL().Add(
            "and nota_saida.sequencial_nota_saida in ( SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0) ");
    else  // ids of the dialog's own note list
        Q_Impressao_Boleto.SQL().Add("and nota_saida.sequencial_nota_saida in (" + clausula_in + ")");
    Q_Impressao_Boleto.SQL().Add(" order by titulo_receber.numero_titulo ");
    Q_Impressao_Boleto.ParamByName("numero_primeiro_boleto").SetAsFloat(PrimeiroBoleto);
    Q_Impressao_Boleto.ParamByName("banco").SetAsFloat(Banco);
    Q_Impressao_Boleto.ParamByName("data_base").SetAsDateTime(DateEdit1->Date());
    Q_Impressao_Boleto.Open();
    const int titulos = Q_Impressao_Boleto.RecordCount();
    Q_Impressao_Boleto.Close();
    const Variant exportacao =
        U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "PROCEDURE_IMPRIME_BOLETO", "CODIGO_BANCO", "", Variant(Banco));
    platform::db::Dataset* dataset = &Q_Impressao_Boleto;
    platform::print::TRDprint* impressora = &RDprint;
    U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::BoletoBanco, [&] {
        U_ImpressaoExportacoes::ExecutaExportacao(exportacao.IsNull() ? "" : exportacao.AsString(), &dataset,
                                                  &impressora);
    });
    return titulos;
}

namespace {

const bool kInstalada = [] {
    U_nota_faturada::JanelasNotaFaturada().ImprimeBoleto = [](TF_Nota_Faturada& Notas) {
        Notas.clausula_in.clear();
        Owned<TF_Nota_Faturada_Detalhe_Impressao> dialogo(Create<TF_Nota_Faturada_Detalhe_Impressao>(&App()));
        dialogo->Empresa = Notas.Q_Nota_Fiscal.FieldByName("CODIGO_EMPRESA").AsFloat();
        dialogo->Abre(Notas.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        dialogo->ShowModal();
    };
    return true;
}();

}
