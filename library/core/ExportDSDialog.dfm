object frmExportDlg: TfrmExportDlg
  Left = 227
  Top = 130
  BorderStyle = bsDialog
  Caption = 'Setup of the data export'
  ClientHeight = 305
  ClientWidth = 419
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object lblCharacterSet: TLabel
    Left = 251
    Top = 198
    Width = 99
    Height = 13
    AutoSize = False
    Caption = 'Character set:'
  end
  object bvlBtn: TBevel
    Left = 0
    Top = 265
    Width = 419
    Height = 40
    Align = alBottom
    Shape = bsTopLine
  end
  object lblFileName: TLabel
    Left = 5
    Top = 243
    Width = 85
    Height = 13
    Alignment = taRightJustify
    AutoSize = False
    Caption = 'Output file:'
  end
  object btnOpenDlg: TSpeedButton
    Left = 366
    Top = 240
    Width = 21
    Height = 21
    Glyph.Data = {
      F6000000424DF600000000000000760000002800000010000000100000000100
      04000000000080000000C40E0000C40E00001000000000000000000000000000
      80000080000000808000800000008000800080800000C0C0C000808080000000
      FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
      DDDD000000000000DDDD033333333330DDD00BBBBBBBBBB0DD080BBBBBBBBBB0
      D08D0BBBBBBBBBB008DD0BBBBBBBB0008DDD033333330EEE0DDD0BBBBBB0EEEE
      E0DD0BBBBBB0EEEEE0DD00000000EFEEE0DD0BBBB0DD0EEE0DDDD0000DDDD000
      DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
    OnClick = btnOpenDlgClick
  end
  object rgTableType: TRadioGroup
    Left = 5
    Top = 3
    Width = 220
    Height = 230
    Caption = ' Export type '
    TabOrder = 0
    OnClick = rgTableTypeClick
  end
  object rgSeparator: TRadioGroup
    Left = 231
    Top = 3
    Width = 180
    Height = 110
    Caption = ' Field separator '
    Enabled = False
    TabOrder = 1
    OnClick = rgSeparatorClick
  end
  object edSymbol: TEdit
    Left = 360
    Top = 87
    Width = 33
    Height = 21
    TabOrder = 2
  end
  object cbAddTitle: TCheckBox
    Left = 233
    Top = 118
    Width = 180
    Height = 17
    Caption = 'include a column titles'
    TabOrder = 3
  end
  object cbFixed: TCheckBox
    Left = 233
    Top = 134
    Width = 180
    Height = 17
    Caption = 'fixed length of the columns'
    TabOrder = 4
  end
  object cbSelectedRecord: TCheckBox
    Left = 233
    Top = 150
    Width = 180
    Height = 17
    Caption = 'selected records only'
    TabOrder = 5
  end
  object cbBlankIfZero: TCheckBox
    Left = 233
    Top = 166
    Width = 180
    Height = 17
    Caption = 'blank if zero'
    TabOrder = 6
  end
  object edFileName: TEdit
    Left = 91
    Top = 240
    Width = 274
    Height = 21
    TabOrder = 7
    OnChange = edFileNameChange
  end
  object cbCharacterSet: TComboBox
    Left = 251
    Top = 212
    Width = 136
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    Items.Strings = (
      'ANSI (Windows)'
      'ASCII (MS_DOS)')
    TabOrder = 8
  end
  object btnOk: TButton
    Left = 280
    Top = 275
    Width = 65
    Height = 25
    Caption = '&OK'
    Default = True
    Enabled = False
    TabOrder = 9
    OnClick = btnOkClick
  end
  object btnCancel: TButton
    Left = 350
    Top = 275
    Width = 65
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 10
  end
  object SaveDlg: TSaveDialog
    Options = [ofHideReadOnly, ofPathMustExist]
    Title = 'Select a file for data export'
  end
end
