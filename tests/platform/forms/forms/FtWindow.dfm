object frmFtWindow: TfrmFtWindow
  Left = 210
  Top = 192
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Exporting'
  ClientHeight = 120
  ClientWidth = 300
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Icon.Data = {
    0000010001000101000001002000300000001600000028000000010000000200
    0000010020000000000000000000000000000000000000000000000000000000
    FFFF00000000}
  Position = poScreenCenter
  OnClose = FormClose
  OnCreate = FormCreate
  PixelsPerInch = 120
  TextHeight = 14
  object pnlTop: TPanel
    Left = 0
    Top = 0
    Width = 185
    Height = 41
    Align = alTop
    Caption = ''
    Color = clSkyBlue
    TabOrder = 0
    object lblURL: TLabel
      Left = 24
      Top = 16
      Width = 100
      Height = 13
      Cursor = crHandPoint
      Caption = 'www.example.com'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlue
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsUnderline]
      ParentFont = False
    end
  end
  object ProgressBar: TProgressBar
    Left = 10
    Top = 90
    Width = 200
    Height = 10
    Min = 0
    Max = 100
    Position = 50
    TabOrder = 1
  end
  object btnOk: TButton
    Left = 130
    Top = 55
    Width = 75
    Height = 25
    Caption = '&OK'
    Default = True
    ModalResult = 1
    TabOrder = 2
    OnClick = btnClick
  end
  object btnCancel: TButton
    Left = 215
    Top = 55
    Width = 75
    Height = 25
    Cancel = True
    Caption = '&Cancel'
    ModalResult = 2
    TabOrder = 3
    OnClick = btnClick
  end
  object Bevel: TBevel
    Left = 0
    Top = 0
    Width = 300
    Height = 120
    Shape = bsFrame
    Style = bsRaised
  end
  object lblStatus: TLabel
    Left = 8
    Top = 60
    Width = 110
    Height = 13
    AutoSize = False
    Caption = 'Ready'
  end
end
