object Form1: TFuzzForm
  Left = 200
  Top = 120
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = 'Form1'
  ClientHeight = 65
  ClientWidth = 444
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = #65325#65331' '#12468#12471#12483#12463
  Font.Style = []
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 12
  object Label1: TLabel
    Left = 5
    Top = 7
    Width = 60
    Height = 12
    Caption = 'FileName :'
  end
  object Label2: TLabel
    Left = 5
    Top = 21
    Width = 60
    Height = 12
    Caption = 'OutFile  :'
  end
  object L_FileName: TLabel
    Left = 71
    Top = 6
    Width = 30
    Height = 12
    Caption = 'none.'
  end
  object L_OutFile: TLabel
    Left = 71
    Top = 21
    Width = 30
    Height = 12
    Caption = 'none.'
  end
  object L_Status: TLabel
    Left = 5
    Top = 49
    Width = 36
    Height = 12
    Caption = 'Start.'
  end
  object B_About: TSpeedButton
    Left = 398
    Top = 46
    Width = 45
    Height = 17
    Caption = 'About'
    OnClick = B_AboutClick
  end
end
