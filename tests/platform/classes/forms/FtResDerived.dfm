inherited frmDerived: TFtResDerived
  inherited Widget1: TFtWidget
    Count = 2
  end
  object Source1: TFtSource
    DataSet = tblAnimals
  end
end
