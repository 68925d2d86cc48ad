var i: Integer;
begin
  i := 'text';
end.
