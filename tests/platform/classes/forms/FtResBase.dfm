object frmBase: TFtResBase
  Tag = 1
  object Widget1: TFtWidget
    Count = 1
    Size = 20
    OnClick = WidgetClick
  end
  object tblAnimals: TFtTable
    Active = True
  end
end
