#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::text::Variant;

bool NotaAbertaPelaImportacao = false;
ComponentRef<TF_Nota_Entrada_Detalhe_Novo> F_Nota_Entrada_Detalhe_Novo;

namespace {

void Posiciona(Control* Controle, int Esquerda, int Topo, int Largura, int Altura)
{
    Controle->Left = Esquerda;
    Controle->Top = Topo;
    Controle->Width = Largura;
    Controle->Height = Altura;
}

struct Campo {
    DBEdit* TF_Nota_Entrada_Detalhe_Novo::* edit;
    const char* nome;
    const char* campo;
    const char* legenda;
    int esquerda;
    int topo;
    int largura;
};

const Campo kCampos[] = {
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit5, "DBEdit5", "CODIGO_EMPRESA", "", 8, 24, 60},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit1, "DBEdit1", "CODIGO_FORNECEDOR", "", 8, 68, 60},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdtCNPJPessoa, "DBEdtCNPJPessoa", "CGC_FORNECEDOR", "CNPJ/CPF", 76, 68, 130},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit28, "DBEdit28", "SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria", 8, 112, 60},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit2, "DBEdit2", "NOTA_ENTRADA", "Número", 8, 156, 80},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdtSerie, "DBEdtSerie", "SERIE", "Série", 96, 156, 40},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdtEspecie, "DBEdtEspecie", "ESPECIE", "Espécie", 144, 156, 50},
    {&TF_Nota_Entrada_Detalhe_Novo::DBDateEdit2, "DBDateEdit2", "DATA_EMISSAO", "Emissão", 202, 156, 90},
    {&TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1, "DBDateEdit1", "DATA_ENTRADA", "Entrada", 300, 156, 90},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdtModeloDocumento, "DBEdtModeloDocumento", "CODIGO_MODELO_DOCUMENTO", "Modelo",
     398, 156, 50},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit_ChaveAcessoNFe, "DBEdit_ChaveAcessoNFe", "CHAVE_ACESSO_NFE",
     "Chave de Acesso", 8, 200, 380},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit7, "DBEdit7", "TOTAL_PRODUTOS", "Valor Produtos", 8, 244, 100},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit8, "DBEdit8", "DESCONTOS", "Descontos", 116, 244, 100},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit6, "DBEdit6", "FRETE", "Frete", 224, 244, 100},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit9, "DBEdit9", "DESPESAS_ACESSORIAS", "Despesas Acessórias", 332, 244, 100},
    {&TF_Nota_Entrada_Detalhe_Novo::DBEdit10, "DBEdit10", "VALOR_TOTAL", "Valor Total", 470, 244, 100}};

}

TF_Nota_Entrada_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Novo(Component* AOwner, TF_Nota_Entrada_Novo& Lista)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Detalhe_Novo"), Lista_(Lista)
{
    Caption = "Detalhes Nota Entrada";
    Width = 1000;
    Height = 620;
    b_conferir_nota = CriaBotaoBarra(*this, ToolBar1, "b_conferir_nota", "&Fechar Nota", "Fechar Nota", 90);
    pnTopoEsquerdo = new Panel(this, "pnTopoEsquerdo", this);
    pnTopoEsquerdo->Align = AlignMode::Top;
    pnTopoEsquerdo->Height = 290;
    lblEmpresa = new Label(this, "lblEmpresa", pnTopoEsquerdo);
    lblEmpresa->Caption = "Empresa";
    Posiciona(lblEmpresa, 8, 8, 80, 14);
    lblFornecedor = new Label(this, "lblFornecedor", pnTopoEsquerdo);
    lblFornecedor->Caption = "Fornecedor";
    Posiciona(lblFornecedor, 8, 52, 80, 14);
    for (const Campo& c : kCampos) {
        auto* edit = new DBEdit(this, c.nome, pnTopoEsquerdo);
        Posiciona(edit, c.esquerda, c.topo, c.largura, 21);
        edit->SetDataSource(&Lista.DS_Nota_Entrada);
        edit->SetDataField(c.campo);
        if (*c.legenda) {
            auto* legenda = new Label(this, std::string("lbl") + c.nome, pnTopoEsquerdo);
            legenda->Caption = c.legenda;
            Posiciona(legenda, c.esquerda, c.topo - 16, c.largura + 40, 14);
        }
        this->*c.edit = edit;
    }
    DBTextParceiro = new DBText(this, "DBTextParceiro", pnTopoEsquerdo);
    Posiciona(DBTextParceiro, 214, 72, 360, 14);
    DBTextParceiro->SetDataSource(&Lista.DS_Nota_Entrada);
    DBTextParceiro->SetDataField("RAZAO_SOCIAL_FORNECEDOR");
    DBTextCategoria = new DBText(this, "DBTextCategoria", pnTopoEsquerdo);
    Posiciona(DBTextCategoria, 76, 116, 360, 14);
    DBTextCategoria->SetDataSource(&Lista.DS_Nota_Entrada);
    DBTextCategoria->SetDataField("NOME_CATEGORIA");
    PageControl1 = new PageControl(this, "PageControl1", this);
    PageControl1->Align = AlignMode::Client;
    TabSheetItens = new TabSheet(this, "TabSheetItens", PageControl1);
    TabSheetItens->Caption = "I&tens";
    FirstTabField = DBEdit1;

    Q_ContaContabil.SQL().AddStrings(
        {"SELECT CC.CODIGO_CONTA_CONTABIL, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,",
         "       (SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO",
         "         WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO",
         "  FROM TALVO_FIS.CONTA_CONTABIL CC",
         " WHERE CC.CONTA = :CODIGO_EMPENHO",
         "   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA",
         "        OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI",
         "                                  WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"});
    qryOrdCompAnimais.SQL().AddStrings(
        {"SELECT N.ID_ORDEM_COMPRA_ANIMAL FROM TALVO_MAT.NOTA_ENTRADA N",
         " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND N.ID_ORDEM_COMPRA_ANIMAL IS NOT NULL"});
    Q_NumeroNFe.SQL().AddStrings({"SELECT TALVO_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA, :TIPO) NUMERO FROM DUAL"});
}

TF_Nota_Entrada_Detalhe_Novo::~TF_Nota_Entrada_Detalhe_Novo() { DestroyComponents(); }

void TF_Nota_Entrada_Detalhe_Novo::HabilitaFornecedorOuCliente(int Devolucao)
{
    const bool cliente = Devolucao == 1;
    lblFornecedor->Caption = cliente ? "Cliente" : "Fornecedor";
    DBEdit1->SetDataField(cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR");
    DBEdtCNPJPessoa->SetDataField(cliente ? "CGC_CLIENTE" : "CGC_FORNECEDOR");
    DBTextParceiro->SetDataField(cliente ? "RAZAO_SOCIAL_CLIENTE" : "RAZAO_SOCIAL_FORNECEDOR");
}

void TF_Nota_Entrada_Detalhe_Novo::verifica_conta_contabil(const Variant& Empenho)
{
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName("CODIGO_EMPENHO").SetValue(Empenho);
    Q_ContaContabil.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ContaContabil.Open();
    if (MainTable->State() == platform::db::DatasetState::Browse)
        MainTable->Edit();
}

std::string TF_Nota_Entrada_Detalhe_Novo::retornaSituacaoNfe(double SequencialNotaEntrada)
{
    const Variant situacao =
        U_TALVO::PrimeiroValor({"SELECT NFE.SITUACAO FROM TALVO_MAT.NOTA_ENTRADA N",
                                " INNER JOIN TALVO_NFE.NOTA_FISCAL NFE ON NFE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL",
                                " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQ"},
                               {{"SEQ", Variant(SequencialNotaEntrada)}});
    return situacao.IsNull() ? "D" : situacao.AsString();
}

// The state fields the save rules read; a closed, cancelled or denied invoice offers to reopen.
void TF_Nota_Entrada_Detalhe_Novo::FormShow(Component* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    ErroChaveAcessoSefaz = "N";
    vNFE_Produtor_Rural = 0;
    const Variant plano = U_TALVO::LeConfiguracao("PLANO_CONTAS_UNIFICADO");
    plano_contas_unificado = plano.IsNull() ? 0 : plano.AsInteger();
    const std::string situacao = MainTable->FieldByName("SITUACAO").AsString();
    const bool fechada = situacao == "F" || situacao == "C" || situacao == "R";
    b_conferir_nota->Caption = fechada ? "&Reabrir Nota" : "&Fechar Nota";
    b_conferir_nota->Hint = fechada ? "Reabrir Nota" : "Fechar Nota";
    HabilitaFornecedorOuCliente(MainTable->FieldByName("DEVOLUCAO").AsInteger());
    PageControl1->SetActivePage(TabSheetItens);
    valida_ordem_compra_animais = true;
}
