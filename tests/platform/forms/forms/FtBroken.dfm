object frmFtBroken: TfrmFtBroken
  Caption = 'Broken'
  object Gadget: TFtNoSuchClass
  end
end
