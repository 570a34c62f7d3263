object MainForm: TMainForm
  Caption = #65325'x'#33 + 'y'
  Font.Style = [fsBold, fsItalic]
  object Timer: TTimer
    Interval = 0
  end
end
