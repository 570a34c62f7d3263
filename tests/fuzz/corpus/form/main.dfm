object MainForm: TMainForm
  Left = 930
  Top = 144
  Width = 208
  Height = 109
  Caption = 'Please tilt your Thinkpad.'
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = #65325#65331' '#65328#12468#12471#12483#12463
  Font.Style = []
  OldCreateOrder = False
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 12
  object Label1: TLabel
    Left = 16
    Top = 8
    Width = 167
    Height = 16
    Caption = 'Please tilt your thinkpad!'
    Font.Charset = SHIFTJIS_CHARSET
    Font.Color = clWindowText
    Font.Height = -16
    Font.Name = #65325#65331' '#65328#12468#12471#12483#12463
    Font.Style = []
    ParentFont = False
  end
  object QuitButton: TButton
    Left = 32
    Top = 32
    Width = 113
    Height = 33
    Caption = 'Quit'
    TabOrder = 0
    OnClick = QuitButtonClick
  end
  object Timer: TTimer
    Interval = 50
    OnTimer = TimerTimer
    Left = 24
    Top = 16
  end
end
