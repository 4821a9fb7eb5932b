object Form2: TFuzzForm
  Left = 347
  Top = 656
  BorderStyle = bsDialog
  Caption = 'Velmora Tesk PCM Extractor'#12395#12388#12356#12390
  ClientHeight = 90
  ClientWidth = 242
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = #65325#65331' '#65328#12468#12471#12483#12463
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 12
  object Image1: TImage
    Left = 5
    Top = 6
    Width = 32
    Height = 32
  end
  object Label1: TLabel
    Left = 44
    Top = 6
    Width = 155
    Height = 12
    Caption = 'PCM Extractor'
  end
  object Label2: TLabel
    Left = 44
    Top = 22
    Width = 98
    Height = 12
    Caption = 'Orin Vale'
  end
  object Label3: TLabel
    Left = 6
    Top = 55
    Width = 201
    Height = 12
    Caption = 'https://pcm-extractor.example.org/'
    Font.Charset = SHIFTJIS_CHARSET
    Font.Color = clBlue
    Font.Height = -12
    Font.Name = #65325#65331' '#65328#12468#12471#12483#12463
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = Label3Click
  end
  object Label4: TLabel
    Left = 6
    Top = 70
    Width = 132
    Height = 12
    Caption = 'orin.vale@example.org'
    Font.Charset = SHIFTJIS_CHARSET
    Font.Color = clBlue
    Font.Height = -12
    Font.Name = #65325#65331' '#65328#12468#12471#12483#12463
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = Label4Click
  end
  object Label5: TLabel
    Left = 44
    Top = 37
    Width = 54
    Height = 12
    Caption = 'Tinwhistle'
  end
end
